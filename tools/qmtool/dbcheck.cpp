// qmtool dbcheck [PATH]: reads a compound database as QUELMORA does and reports, one line each,
// what would make a run fail or print nonsense: records that cannot be read, groups cut short,
// repeated names, a missing WATER, NITROGEN, OXYGEN or HF, and per compound TBOIL not below
// TCRIT, a vapour pressure at TBOIL more than 5 % away from one atmosphere, a value that is not
// finite or not physical (heat capacity, heat of vaporisation, density, vapour pressure,
// conductivity or viscosity not positive) on the check grid of database/checkgrid.h, and a liquid
// density that does not fall with temperature. A summary line ends the report.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "database.h"
#include "base/constants.h"
#include "database/checkgrid.h"
#include "database/record.h"
#include "properties/correlations.h"

namespace qmtool {

namespace {


std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

// One property of the liquid-vapour range, evaluated on the grid.
struct GridProperty {
    const char* what;  // "liquid heat capacity"
    const char* unit;
    float (*eval)(const float* P, float T);
    bool zero_at_tc;  // the heat of vaporisation is 0 at TCRIT
};

float cpl(const float* P, float T) { return qm::QMPOL5(T, P + qm::CPLCOF) / 1000.0f; }
float cpv(const float* P, float T) { return qm::QMPOL8(T, P + qm::CPVCOF); }
float hvap(const float* P, float T) { return qm::QMHVAP(T, P[qm::TCRIT], P + qm::HVCOF) * 1000.0f; }
float rhol(const float* P, float T) { return qm::QMRHOL(T, P[qm::TCRIT], P + qm::RHLCOF); }
float psat(const float* P, float T) { return qm::QMPSAT(T, P[qm::TCRIT], P[qm::PCMPA], P + qm::VPPAR) / qm::PATM; }
float cond(const float* P, float T) { return qm::QMCNDV(T, P + qm::CNDCOF); }
float visc(const float* P, float T) { return qm::QMVISV(T, P + qm::VISCOF); }

const GridProperty kGrid[] = {
    {"liquid heat capacity", "J/(mol K)", cpl, false},
    {"vapour heat capacity", "J/(mol K)", cpv, false},
    {"heat of vaporisation", "J/mol", hvap, true},
    {"liquid density", "kg/m3", rhol, false},
    {"vapour pressure", "atm", psat, false},
    {"vapour thermal conductivity", "W/(m K)", cond, false},
    {"vapour viscosity", "N s/m2", visc, false},
};

void check_compound(const Compound& c, std::vector<Finding>& out) {
    auto add = [&](const std::string& text) { out.push_back({c.line, c.name, text}); };
    const float* P = c.group.PROP;
    const float tc = P[qm::TCRIT], pc = P[qm::PCMPA], tb = P[qm::TBOIL], mw = P[qm::MMOL];
    if (!(mw > 0.0f)) add("MMOL " + num(mw) + " g/mol is not positive");
    if (!(pc > 0.0f)) add("PCMPA " + num(pc) + " MPa is not positive");
    if (!(tc > 0.0f)) {
        add("TCRIT " + num(tc) + " K is not positive");
        return;
    }
    if (!(tb > 0.0f && tb < tc)) {
        add("TBOIL " + num(tb) + " K is not below TCRIT " + num(tc) + " K");
    } else if (pc > 0.0f) {
        const float ratio = psat(P, tb);
        if (!(std::fabs(ratio - 1.0f) <= 0.05f))
            add("vapour pressure at TBOIL " + num(tb) + " K is " + num(ratio) + " atm, more than 5 % from 1 atm");
    }
    std::vector<float> temps;
    for (int i = 0; i <= qm::CheckGrid::kSteps; ++i) temps.push_back(qm::CheckGrid::at(i, tc));
    for (const GridProperty& g : kGrid) {
        for (const float T : temps) {
            const float v = g.eval(P, T);
            const bool at_tc = T == tc;
            const bool bad = !std::isfinite(v) || v < 0.0f || (v == 0.0f && !(g.zero_at_tc && at_tc));
            if (bad) {
                add(std::string(g.what) + " " + num(v) + " " + g.unit + " at " + num(T) + " K is " +
                    (std::isfinite(v) ? "not positive" : "not finite"));
                break;
            }
        }
    }
    for (std::size_t i = 0; i + 1 < temps.size(); ++i) {
        const float a = rhol(P, temps[i]), b = rhol(P, temps[i + 1]);
        if (std::isfinite(a) && std::isfinite(b) && !(b < a)) {
            add("liquid density does not fall with temperature: " + num(a) + " kg/m3 at " + num(temps[i]) + " K, " +
                num(b) + " kg/m3 at " + num(temps[i + 1]) + " K");
            break;
        }
    }
}

}  // namespace

int run_dbcheck(int argc, char** argv) {
    std::string path;
    int status = kOk;
    if (!path_argument(argc, argv, "dbcheck [PATH]", path, status)) return status;
    Database db;
    std::string error;
    if (!load_database(path, db, error)) {
        std::fprintf(stderr, "qmtool dbcheck: %s\n", error.c_str());
        return kFailed;
    }
    std::vector<Finding> findings = db.findings;
    for (std::size_t i = 0; i < db.compounds.size(); ++i) {
        const Compound& c = db.compounds[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (db.compounds[j].name == c.name) {
                findings.push_back({c.line, c.name, "name repeated: the group at line " +
                                                        std::to_string(db.compounds[j].line) +
                                                        " has it too, and QUELMORA takes that first one"});
                break;
            }
        }
        check_compound(c, findings);
    }
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    for (const char* required : {"WATER", "NITROGEN", "OXYGEN", "HF"}) {
        const bool found = std::any_of(db.compounds.begin(), db.compounds.end(),
                                       [&](const Compound& c) { return c.name == required; });
        if (!found)
            findings.push_back({0, required, "missing: every run looks up WATER, NITROGEN, OXYGEN and HF"});
    }
    for (const Finding& f : findings) {
        std::string where = f.line > 0 ? "line " + std::to_string(f.line) + ": " : std::string();
        if (!f.compound.empty()) where += f.compound + ": ";
        std::printf("%s%s\n", where.c_str(), f.text.c_str());
    }
    std::printf("dbcheck: %s: %zu compounds, %s\n", path.c_str(), db.compounds.size(),
                findings.empty() ? "no findings" : (std::to_string(findings.size()) + (findings.size() == 1 ? " finding" : " findings")).c_str());
    return findings.empty() ? kOk : kFound;
}

}  // namespace qmtool
