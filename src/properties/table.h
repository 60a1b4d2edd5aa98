// One row of a compound's table of temperature-dependent properties.
#pragma once

#include "database/table.h"

namespace qm {

// The values of a row, in the order of the report's columns: temperature (C), then the vapour
// properties (specific heat, density, thermal diffusivity, kinematic viscosity, heat group),
// then, up to the critical temperature, the liquid and saturation properties (specific heat of
// the liquid, heat of vaporisation, liquid density, vapour pressure).
struct TableRow {
    float value[10];
    bool full;  // the liquid and saturation columns are there (T <= TCRIT)
};

// The properties of compound I of the table at T (K).
TableRow QMTABL(const CompoundTable& table, int I, float T);

// What columns 2 to 10 of a row are computed from: the coefficient groups of the compound record
// (none for the vapour density, that of the ideal gas), and whether the column is one of the
// liquid and saturation columns, there up to the critical temperature only. kRowColumns[c - 2]
// is column c.
struct RowColumn {
    const char* groups[3];  // by name, as validity ranges name them; unused ones null
    bool liquid;
};
constexpr RowColumn kRowColumns[9] = {
    {{"CPVCOF"}, false},                     // specific heat of the vapour
    {{}, false},                             // density of the vapour
    {{"CNDCOF", "CPVCOF"}, false},           // thermal diffusivity of the vapour
    {{"VISCOF"}, false},                     // kinematic viscosity of the vapour
    {{"CPVCOF", "CNDCOF", "VISCOF"}, false}, // heat group
    {{"CPLCOF"}, true},                      // specific heat of the liquid
    {{"HVCOF"}, true},                       // heat of vaporisation
    {{"RHLCOF"}, true},                      // density of the liquid
    {{"VPPAR"}, true},                       // saturated vapour pressure
};

}  // namespace qm
