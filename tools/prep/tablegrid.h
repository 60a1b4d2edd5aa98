// The rows of a compound's table in the report, walked as the report walks them: the grid of
// qm::temperature_grid, each temperature in kelvin the one before plus the step (in single
// precision, as the report adds them up), and the rows at the boiling point and the critical
// temperature where they fall strictly inside a step; no row at or below 0 K.
#pragma once

#include <cstdint>

#include "base/constants.h"
#include "report/output.h"

namespace qmprep {

// The number of grid temperatures, rows at or below 0 K included.
inline std::int64_t grid_temperatures(const qm::Grid& g) { return g.NSTEP < 0 ? 0 : g.NSTEP + 1; }

// Calls row(T, on_grid) for every row of the table, T in K; on_grid is false for the boiling and
// critical rows.
template <class Row>
void for_each_row(const qm::Grid& g, float tboil, float tcrit, Row&& row) {
    float T = g.TSTART + qm::TZERO;
    for (std::int64_t J = 0; J <= g.NSTEP; ++J) {
        if (T > 0.0f) row(T, true);
        if (J == g.NSTEP) break;
        const float TNEXT = T + g.D;
        if (T < tboil && tboil < TNEXT && tboil > 0.0f) row(tboil, false);
        if (T < tcrit && tcrit < TNEXT && tcrit > 0.0f) row(tcrit, false);
        T = TNEXT;
    }
}

}  // namespace qmprep
