// The input echo in the report, the compound table, and the checks of the input.
#pragma once

namespace qm {

// Writes the input section of the report, builds the compound table (species, then the special
// compounds the input did not name), fills it from the database, shares out the dry air, and
// checks the fractions and the output temperatures. Returns only when no input error has been
// reported, the parser's included; otherwise ends the run with code 1.
void QMCHEK(int& INPERR);

}  // namespace qm
