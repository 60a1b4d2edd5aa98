// The scan of the compound database for the records of the compound table.
#pragma once

#include <cstdint>

#include "records/files.h"
#include "records/text.h"

namespace qm {

// One compound's group of the database file: the name record, the class record and 52 values.
struct CompoundGroup {
    Text<12> name;
    std::int32_t iclass = 0;
    float prop[53] = {};  // prop[1..52]
};

// Reads the next candidate name record: 0, negative at the end of the file, positive on an
// unreadable record.
int read_candidate(InputFile& db, Text<12>& name);
// Reads the class and value records of a group whose name has just been read: 0 when all 13
// records were there and readable, else the reader's outcome.
int read_group_body(InputFile& db, CompoundGroup& g);

// One pass over the database from where it stands, filling ICLASS and PROP of every table
// entry. ISTAT: 0 all found, 1 the file ended first, 2 a record could not be read.
void QMDBAS(std::int32_t& ISTAT);

}  // namespace qm
