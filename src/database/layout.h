// The compound database file: groups of 13 records, one per compound, with any records between
// them (headings, compounds a run does not need).
//
//   record 1       (A)        the compound name, columns 1-12; the rest is ignored
//   record 2       (I2)       the aerosol class, columns 1-2
//   records 3-13   (5E13.5)   PROP(1..52), five values a record in 13-column fields
//
// The reading of a group's records, shared by the program's scan and by every tool that reads a
// database as the program does.
#pragma once

#include <cstdint>

#include "base/constants.h"
#include "records/files.h"
#include "records/format.h"
#include "records/reader.h"
#include "records/text.h"

namespace qm {

namespace database {
constexpr Format kNameRecord = fmt("(A)");
constexpr Format kClassRecord = fmt("(I2)");
constexpr Format kValueRecords = fmt("(5E13.5)");
constexpr int kGroupRecords = 13;
constexpr int kNameColumns = 12;
constexpr int kClassColumns = 2;
constexpr int kValuesPerRecord = 5;
constexpr int kValueColumns = 13;
constexpr int kValueDecimals = 5;  // implied decimals of a value written without a point
}  // namespace database

// One compound's group: its name, its class and its record.
struct CompoundGroup {
    Text<12> name;
    std::int32_t ICLASS = 0;
    float PROP[NPROP + 1] = {};  // PROP[1..52]
};

// Reads the next record as a candidate name.
ReadOutcome read_candidate(InputFile& db, Text<12>& name);
// Reads the class and value records of a group whose name has just been read: kRead when all
// twelve were there and readable, else the outcome of the first that was not.
ReadOutcome read_group_body(InputFile& db, CompoundGroup& g);

}  // namespace qm
