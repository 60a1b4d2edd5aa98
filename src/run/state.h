// The program-wide state through which the steps of a run exchange their data. Arrays are
// indexed from 1 as the files and messages count them; element 0 is never used, and an index
// variable of 0 means that its entry is absent.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace qm {

constexpr int MAXCMP = 14;  // compound table: up to 10 species and the four special compounds
constexpr int MAXSPC = 10;  // species list of the input
constexpr int NPROP = 52;   // coefficients of a compound record

// ----- compound table ---------------------------------------------------------------------
inline std::int32_t NCOMP = 0;
inline Text<12> CNAME[MAXCMP + 1];
inline float XMOLE[MAXCMP + 1];
inline std::int32_t ICLASS[MAXCMP + 1];
inline float PROP[MAXCMP + 1][NPROP + 1];  // PROP[i][j]: coefficient j of compound i
inline std::int32_t IWATER = 0;
inline std::int32_t INITRO = 0;
inline std::int32_t IOXYG = 0;
inline std::int32_t IHF = 0;
inline float DRYAIR = 0.0f;

// ----- input settings ---------------------------------------------------------------------
inline Text<50> TITLE;
inline std::int64_t NSPEC = 0;  // counts every declared row, however many
inline Text<12> SPNAME[MAXSPC + 1];
inline float SPFRAC[MAXSPC + 1];
inline float MINTEMP = -273.0f;
inline float MAXTEMP = 300.0f;
inline float DIFTEMP = 20.0f;

// ----- run identity -----------------------------------------------------------------------
inline Text<8> RUNNAM;
inline Text<3> MACHIN;  // second record of the run-name file: kept, read by nothing
inline Text<255> DBPATH;
inline Text<8> VERSN;
inline Text<8> RDATE;
inline Text<8> RTIME;

// ----- physical constants -----------------------------------------------------------------
constexpr float RGAS = 0.082057f;  // atm m**3/(kmol K)
constexpr float PATM = 0.101325f;  // MPa per atmosphere
constexpr float TZERO = 273.15f;   // K at 0 C
constexpr float T20 = 293.15f;     // K at 20 C

// ----- unit table -------------------------------------------------------------------------
constexpr int LUCON = 6;  // the console
inline int LUINP = 11;
inline int LUREP = 12;
inline int LUERR = -13;  // negative until the error file is connected
inline int LUOVL = 14;
inline int LUVKL = 15;
inline int LUBSL = 16;
inline int LUBTL = 17;
inline int LUTML = 18;
inline int LUNDL = 19;
inline int LUDB = 20;
constexpr int LUTIT = 99;

// ----- dry-pollutant results --------------------------------------------------------------
inline float CPGAS = 0.0f;
inline float MMGAS = 0.0f;
inline float HEATGR = 0.0f;
inline float DIFFDT2 = 0.0f;
inline float VISCDT2 = 0.0f;
inline float UFL = 0.0f;
inline float LFL = 0.0f;

}  // namespace qm
