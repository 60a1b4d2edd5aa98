// The scan of the compound database for the records of the compound table.
#pragma once

#include <cstdint>

#include "database/table.h"
#include "records/files.h"

namespace qm {

// One pass over the database from where it stands, filling ICLASS and PROP of every table
// entry. Returns ISTAT: 0 all found, 1 the file ended first, 2 a record could not be read.
std::int32_t QMDBAS(InputFile& db, CompoundTable& table);

}  // namespace qm
