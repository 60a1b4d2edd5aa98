#include "readme.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "database/record.h"

namespace dbgen {

namespace {

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// A stored value as the decimal number its 13 columns hold, without the exponent.
std::string decimal(const Stored& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8Lg", std::strtold(s.text.c_str(), nullptr));
    return buf;
}

const BuiltCompound& built_of(const std::vector<BuiltCompound>& built, const std::string& name) {
    for (const BuiltCompound& b : built)
        if (b.compound.name == name) return b;
    throw std::runtime_error("no compound " + name);
}

std::string error_text(double e) { return e < 0.0 ? "" : fmt("%.3f", e); }

}  // namespace

ReadmeTables readme_tables(const std::vector<BuiltCompound>& built, const std::vector<ReadGroup>& records,
                           const std::vector<Validation>& validation) {
    ReadmeTables t;

    t.compounds = "| # | Name in the file | Compound | CAS | MMOL g/mol | TBOIL K | TCRIT K | PCMPA MPa |\n"
                  "|---|---|---|---|---|---|---|---|\n";
    int k = 0;
    for (const ReadGroup& g : records) {
        const BuiltCompound& b = built_of(built, g.name);
        t.compounds += "| " + std::to_string(++k) + " | `" + g.name + "` | " + b.compound.common + " | " +
                       b.compound.cas + " | " + decimal(b.group.prop[qm::MMOL]) + " | " +
                       decimal(b.group.prop[qm::TBOIL]) + " | " + decimal(b.group.prop[qm::TCRIT]) + " | " +
                       decimal(b.group.prop[qm::PCMPA]) + " |\n";
    }

    // Largest fit error per group, with the compound it belongs to.
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, std::string>> worst;
    std::map<std::string, int> fitted;
    for (const BuiltCompound& b : built) {
        for (const Provenance& p : b.provenance) {
            if (p.error < 0.0) continue;
            if (!worst.count(p.group)) {
                order.push_back(p.group);
                worst[p.group] = {-1.0, ""};
            }
            if (p.how.rfind("copied", 0) != 0) ++fitted[p.group];
            if (p.error > worst[p.group].first) worst[p.group] = {p.error, b.compound.name};
        }
    }
    t.fit_errors = "| Group | Compounds fitted (others copied) | Largest error % | Compound |\n|---|---|---|---|\n";
    for (const std::string& g : order)
        t.fit_errors += "| " + g + " | " + std::to_string(fitted[g]) + " | " + error_text(worst[g].first) + " | `" +
                        worst[g].second + "` |\n";

    t.provenance = "| Compound | Group | Source table | How | Range K | Largest error % |\n|---|---|---|---|---|---|\n";
    for (const BuiltCompound& b : built) {
        for (const Provenance& p : b.provenance)
            t.provenance += "| `" + b.compound.name + "` | " + p.group + " | " + p.source + " | " + p.how + " | " +
                            p.range + " | " + error_text(p.error) + " |\n";
    }

    t.deviations = "| Compound | Reference | psat(TBOIL) % |";
    for (int p = 0; p < kProperties; ++p) t.deviations += std::string(" ") + kPropertyNames[p] + " median / max % |";
    t.deviations += "\n|---|---|---|---|---|---|---|\n";
    for (const Validation& v : validation) {
        t.deviations += "| `" + v.name + "` | " + (v.eos ? "EOS " + v.reference : v.reference) + " | " +
                        fmt("%+.2f", v.tboil_psat) + " |";
        for (int p = 0; p < kProperties; ++p) {
            const Deviation& d = v.dev[p];
            const Bound aim;
            const bool miss = d.median >= aim.median || d.max >= aim.max;
            std::string cell = d.points == 0 ? std::string("-")
                                             : fmt("%.2f", d.median) + " / " + fmt("%.2f", d.max) + " (" +
                                                   std::to_string(d.points) + ")";
            if (miss) cell = "**" + cell + "**";
            t.deviations += " " + cell + " |";
        }
        t.deviations += "\n";
    }

    t.exceptions = "| Compound | Property | Bound: median / max % | Why |\n|---|---|---|---|\n";
    for (const Exception& e : exceptions())
        t.exceptions += "| `" + e.name + "` | " + kPropertyNames[e.property] + " | " + fmt("%.1f", e.bound.median) +
                        " / " + fmt("%.1f", e.bound.max) + " | " + e.bound.reason + " |\n";
    return t;
}

std::string replace_tables(const std::string& text, const ReadmeTables& t) {
    const std::pair<const char*, const std::string*> blocks[] = {
        {"compounds", &t.compounds}, {"fit-errors", &t.fit_errors}, {"provenance", &t.provenance},
        {"deviations", &t.deviations}, {"exceptions", &t.exceptions}};
    std::string out = text;
    for (const auto& [name, content] : blocks) {
        const std::string open = std::string("<!-- dbgen:") + name + " -->\n";
        const std::string close = std::string("<!-- /dbgen:") + name + " -->";
        const std::size_t a = out.find(open);
        const std::size_t b = a == std::string::npos ? a : out.find(close, a);
        if (a == std::string::npos || b == std::string::npos)
            throw std::runtime_error(std::string("README: no marker pair for ") + name);
        out.replace(a + open.size(), b - a - open.size(), *content);
    }
    return out;
}

}  // namespace dbgen
