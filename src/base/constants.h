// The constants of every run: capacities of the tables, physical constants and the version.
#pragma once

namespace qm {

// ----- capacities -------------------------------------------------------------------------
constexpr int MAXSPC = 10;          // species list of the input
constexpr int MAXCMP = MAXSPC + 4;  // compound table: the species and the four special compounds
constexpr int NPROP = 52;           // coefficients of a compound record

// ----- physical constants -----------------------------------------------------------------
constexpr float RGAS = 0.082057f;  // atm m**3/(kmol K)
constexpr float PATM = 0.101325f;  // MPa per atmosphere
constexpr float TZERO = 273.15f;   // K at 0 C
constexpr float T20 = 293.15f;     // K at 20 C

// ----- the program ------------------------------------------------------------------------
constexpr const char* kVersion = "2.7";  // VERSN: this text and five blanks

}  // namespace qm
