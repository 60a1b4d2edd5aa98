// The input echo in the report, the compound table, and the checks of the input.
#pragma once

#include <cstdint>

#include "base/run.h"
#include "database/table.h"
#include "input/settings.h"

namespace qm {

// Writes the input section of the report, builds the compound table (species, then the special
// compounds the input did not name), fills it from the database on unit LUDB, shares out the
// dry air, and checks the fractions and the output temperatures. Returns the table only when no
// input error has been reported, the parser's included; otherwise ends the run with code 1.
CompoundTable QMCHEK(Run& run, const InputSettings& input, std::int32_t& INPERR);

// The compound table that the input check builds from the species list, with the special
// compounds appended and the dry air shared out, but without the database's records.
CompoundTable compound_table_of(const InputSettings& input);

}  // namespace qm
