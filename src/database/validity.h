// Validity ranges: for a compound and one of its coefficient groups, the temperatures of the data
// behind the group's fit. A database may carry them as records between its groups, one range a
// record; the scan passes over them like any heading, and the tools use them to tell data from
// extrapolation.
//
//   columns  1-12   DRY_AIR     the one name the scan never looks for: the input check shares
//                               dry air out and never puts it in the compound table
//   columns 13-18   RANGE
//   columns 19-30   the compound's name, as its group has it
//   columns 32-37   the coefficient group: CPLCOF CPVCOF HVCOF RHLCOF VPPAR CNDCOF VISCOF
//   columns 38-50   the lowest temperature of the data, K
//   columns 51-63   the highest, K
//   columns 65-     what the fit rests on, for example "eos" or "source" (at most 40 characters)
//
// read (A12,A6,A12,TR1,A6,2E13.5,TR1,A) and written (A12,A6,A12,TR1,A6,1P,2G13.6,TR1,A).
#pragma once

#include <string_view>

#include "records/files.h"
#include "records/format.h"
#include "records/text.h"

namespace qm {

namespace validity {
constexpr const char* kMarker = "DRY_AIR";
constexpr const char* kKind = "RANGE";
constexpr Format kRead = fmt("(A12,A6,A12,TR1,A6,2E13.5,TR1,A)");
constexpr Format kWrite = fmt("(A12,A6,A12,TR1,A6,1P,2G13.6,TR1,A)");
// The groups that a range may concern, by name, and their first entries (database/record.h).
constexpr const char* kGroups[] = {"CPLCOF", "CPVCOF", "HVCOF", "RHLCOF", "VPPAR", "CNDCOF", "VISCOF"};
}  // namespace validity

struct ValidityRange {
    Text<12> name;   // the compound
    Text<6> group;   // the coefficient group
    float tmin = 0.0f;
    float tmax = 0.0f;
    Text<40> basis;
};

// Whether a record of the database is a validity record; when it is, its range. A record with
// the marker whose fields cannot be read is not one (false, with `error` saying why).
bool read_validity_record(std::string_view record, ValidityRange& range, const char** error = nullptr);

// The record of a range, without its record end.
void write_validity_record(RecordSink& out, const ValidityRange& range);

}  // namespace qm
