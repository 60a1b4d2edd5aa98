// The checks of an analysis that QUELMORA would otherwise make only when it runs, made before it
// runs, with the line and column of each mistake.
#pragma once

#include <string>
#include <vector>

#include "index.h"
#include "readable.h"

namespace qmprep {

// The compound names of a database file: its complete and readable groups, read as QUELMORA
// reads them.
struct DatabaseNames {
    std::string path;
    std::vector<std::string> names;
    std::string error;  // the file cannot be read
    bool has_index = false;  // compounds.tsv beside it, read
    qmtool::CompoundIndex index;
};
DatabaseNames read_database_names(const std::string& path);

// Up to three names of the list closest to `name` (case-insensitive equality first, then the
// fewest edits).
std::vector<std::string> closest_names(const std::string& name, const std::vector<std::string>& names);

// The settings QUELMORA will take from the blocks (the last pollutant group, the last value of
// each output setting, the defaults otherwise) checked as it checks them: the fractions, the
// temperature range and step, and, with a database, every species name. Findings are added to
// r.diagnostics.
void check_analysis(Readable& r, const DatabaseNames* db);

}  // namespace qmprep
