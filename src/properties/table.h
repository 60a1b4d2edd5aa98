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

}  // namespace qm
