// The keyword-sequence parser: the input file, block by block, into the run's input settings.
#pragma once

namespace qm {

// Reads the whole input file into TITLE, the species list and the output temperatures, then
// closes it. An unknown top-level keyword ends the run (code 2); more than 10 species entries
// are reported (code 21) and set INPERR.
void QMINPT(int& INPERR);

}  // namespace qm
