// Species given by another name than the database's: where the database has an index
// (compounds.tsv beside it), a SPECIES entry of the readable input may give a compound's CAS
// number, full name or a synonym, case-insensitive; prep writes the database name and says
// which name it used. A name that matches nothing is an error with the closest names, as is a
// name that could be two compounds.
#pragma once

#include <string>
#include <vector>

#include "index.h"
#include "readable.h"

namespace qmprep {

struct Resolution {
    std::vector<const qmtool::IndexEntry*> matches;  // one: resolved; several: ambiguous
    std::string how;                                  // "CAS number", "full name", "synonym", "name"
};

// The index entries a given name stands for: its CAS number, full name, a synonym or its name
// in another case.
Resolution resolve_name(const std::string& given, const qmtool::CompoundIndex& index);

// Each species of the readable input that is not a name of the database (`names`) is resolved
// through the index, if there is one: renamed, with a warning saying so; otherwise an error,
// with the closest names. DRY_AIR is the input's own name and stays.
void resolve_species(Readable& r, const std::vector<std::string>& names, const qmtool::CompoundIndex* index,
                     const std::string& db_path);

}  // namespace qmprep
