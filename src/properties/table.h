// One row of a compound's table of temperature-dependent properties.
#pragma once

namespace qm {

// The properties of compound I at T (K), written to the report as one row: vapour columns
// always, liquid and saturation columns up to the critical temperature.
void QMTABL(int I, float T);

}  // namespace qm
