#include "database/layout.h"

namespace qm {

ReadOutcome read_candidate(InputFile& db, Text<12>& name) { return read_status(db, database::kNameRecord, {name}); }

ReadOutcome read_group_body(InputFile& db, CompoundGroup& g) {
    const ReadOutcome st = read_status(db, database::kClassRecord, {g.ICLASS});
    if (st != kRead) return st;
    return read_status(db, database::kValueRecords, {Target(g.PROP + 1, NPROP)});
}

}  // namespace qm
