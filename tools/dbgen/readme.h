// The tables of data/README.md that the generator writes: they stand between marker lines
//     <!-- dbgen:NAME -->  ...  <!-- /dbgen:NAME -->
// and are replaced whole, so that the documentation follows the database it describes.
#pragma once

#include <string>
#include <vector>

#include "build.h"
#include "qmdfile.h"
#include "validate.h"

namespace dbgen {

struct ReadmeTables {
    std::string compounds;   // name in the file, compound, CAS, MMOL, TBOIL, TCRIT
    std::string fit_errors;  // largest fit error per coefficient group
    std::string provenance;  // per compound and group: source, how, range, error
    std::string deviations;  // validation: median and largest deviation per compound and property
    std::string exceptions;  // the documented bounds beyond the aims
};

ReadmeTables readme_tables(const std::vector<BuiltCompound>& built, const std::vector<ReadGroup>& records,
                           const std::vector<Validation>& validation);

// The text with the content between each pair of markers replaced; throws when a marker pair is
// missing.
std::string replace_tables(const std::string& text, const ReadmeTables& t);

}  // namespace dbgen
