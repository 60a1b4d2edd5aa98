#include "checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "database.h"
#include "input/settings.h"
#include "names.h"

namespace qmprep {

namespace {

std::string fold(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string percent_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

}  // namespace

DatabaseNames read_database_names(const std::string& path) {
    DatabaseNames names;
    names.path = path;
    qmtool::Database db;
    if (!qmtool::load_database(path, db, names.error)) return names;
    for (const qmtool::Compound& c : db.compounds) names.names.push_back(c.name);
    std::string index_error;
    names.has_index = qmtool::load_index(path, names.index, index_error);
    if (!index_error.empty()) names.error = index_error;
    return names;
}

std::vector<std::string> closest_names(const std::string& name, const std::vector<std::string>& names) {
    std::vector<std::pair<std::size_t, std::string>> scored;
    const std::string folded = fold(name);
    for (const std::string& n : names) {
        const std::size_t d = fold(n) == folded ? 0 : 1 + edit_distance(folded, fold(n));
        scored.emplace_back(d, n);
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [d, n] : scored) {
        if (out.size() == 3 || d > 1 + std::max<std::size_t>(2, name.size() / 2)) break;
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

void check_analysis(Readable& r, const DatabaseNames* db) {
    // What QUELMORA takes: the species of the last pollutant group, the last value of each
    // output setting, the defaults of start-up otherwise.
    const Block* pollutant = nullptr;
    std::vector<const SpeciesRow*> species;
    float mintemp = qm::kMintempDefault, maxtemp = qm::kMaxtempDefault, diftemp = qm::kDiftempDefault;
    const Block* min_at = nullptr;
    const Block* max_at = nullptr;
    const Block* dif_at = nullptr;
    for (const Block& b : r.blocks) {
        if (b.keyword == "POLLUTAN") {
            if (pollutant != nullptr) {
                r.diagnostics.push_back({b.line, 1, true,
                                         "a second POLLUTAN group: its species replace those of line " +
                                             std::to_string(pollutant->line)});
            }
            pollutant = &b;
            species.clear();
        } else if (b.keyword == "SPECIES") {
            for (const SpeciesRow& row : b.species) species.push_back(&row);
        } else if (b.keyword == "MINTEMP") {
            mintemp = b.value;
            min_at = &b;
        } else if (b.keyword == "MAXTEMP") {
            maxtemp = b.value;
            max_at = &b;
        } else if (b.keyword == "DIFTEMP") {
            diftemp = b.value;
            dif_at = &b;
        }
    }

    if (pollutant == nullptr) {
        r.diagnostics.push_back({0, 0, false, "no POLLUTAN group: the pollutant has no species"});
    } else {
        // The sum of the positive fractions, in single precision as QUELMORA forms it.
        float total = 0.0f;
        for (const SpeciesRow* s : species) {
            const float f = s->percent / 100.0f;
            if (f > 0.0f) total = total + f;
        }
        if (!qm::fractions_add_up(total)) {
            r.diagnostics.push_back({pollutant->line, 1, false,
                                     "the positive species fractions add up to " + percent_text(total * 100.0f) +
                                         " %, not 100 % (QUELMORA accepts 99.9 to 100.1)"});
        }
        for (std::size_t i = 0; i < species.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (species[i]->name == species[j]->name) {
                    r.diagnostics.push_back({species[i]->line, species[i]->col, true,
                                             "species " + species[i]->name + " is given twice (also on line " +
                                                 std::to_string(species[j]->line) + "); both entries are kept"});
                    break;
                }
            }
        }
    }

    const Block* later = max_at != nullptr && (min_at == nullptr || max_at->line > min_at->line) ? max_at : min_at;
    if (mintemp > maxtemp) {
        r.diagnostics.push_back({later != nullptr ? later->line : 0, later != nullptr ? later->value_col : 0, false,
                                 "MINTEMP " + percent_text(mintemp) + " lies above MAXTEMP " + percent_text(maxtemp)});
    }
    const int dif_line = dif_at != nullptr ? dif_at->line : 0;
    const int dif_col = dif_at != nullptr ? dif_at->value_col : 0;
    switch (qm::check_step(mintemp, maxtemp, diftemp)) {
        case qm::StepCheck::Zero: r.diagnostics.push_back({dif_line, dif_col, false, "DIFTEMP must not be zero"}); break;
        case qm::StepCheck::TooSmall:
            r.diagnostics.push_back({dif_line, dif_col, false, "DIFTEMP is too small for the temperature range"});
            break;
        case qm::StepCheck::Ok: break;
    }

    if (db == nullptr) {
        for (const SpeciesRow* s : species)
            if (s->name.size() > 12 || s->name.find(' ') != std::string::npos)
                r.diagnostics.push_back({s->line, s->col, false, "the species name '" + s->name + "' is not a name of 12 characters without blanks"});
        return;
    }
    if (!db->error.empty()) {
        r.diagnostics.push_back({0, 0, false, "the database " + db->path + " cannot be read: " + db->error});
        return;
    }
    // A CAS number, full name or synonym becomes the database's name first.
    resolve_species(r, db->names, db->has_index ? &db->index : nullptr, db->path);
    auto holds = [db](const std::string& n) { return std::find(db->names.begin(), db->names.end(), n) != db->names.end(); };
    for (const SpeciesRow* s : species) {
        if (std::any_of(s->name.begin(), s->name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }) &&
            !holds(s->name)) {
            r.diagnostics.push_back({s->line, s->col, true,
                                     "names are case-sensitive: '" + s->name + "' is not '" + fold(s->name) + "'"});
        }
    }
    for (const char* special : {"WATER", "NITROGEN", "OXYGEN", "HF"}) {
        if (!holds(special)) {
            r.diagnostics.push_back({0, 0, false,
                                     "the database " + db->path + " lacks " + special + ", which every run needs"});
        }
    }
}

}  // namespace qmprep
