// The temperature-dependent tables of the report: a heading per listed compound, then one row a
// temperature. Long tables are computed by several threads at once, each row where it stands, and
// written in order by the run's own thread: the bytes are those of one thread, row for row.
#pragma once

#include <cstdint>

#include "base/constants.h"
#include "base/run.h"
#include "database/table.h"

namespace qm {

// The temperature grid of the tables, in degrees Celsius: from TSTART by steps of D, NSTEP + 1
// temperatures (none when NSTEP < 0).
struct Grid {
    float TSTART;
    float D;
    std::int64_t NSTEP;
};

// The temperatures (K) of the rows of a compound's table, in order: the grid, each temperature
// the sum of the one before and D in single precision, and the boiling point and the critical
// temperature where these fall strictly inside a step, the boiling point first; none at or below
// 0 K, where the vapour density has no value.
class RowTemperatures {
public:
    RowTemperatures() = default;  // no rows
    RowTemperatures(const Grid& g, float tboil, float tcrit)
        : T_(g.TSTART + TZERO), D_(g.D), NSTEP_(g.NSTEP), tboil_(tboil), tcrit_(tcrit) {}

    bool next(float& T);
    // Passes over the next `count` rows at the most, leaving the temperatures after them as
    // `count` calls of next() would: how many. A step without a boiling or critical row costs
    // one addition.
    int skip(int count);

private:
    // Whether the boiling point, or the critical temperature, lies strictly inside the step
    // from `lo` to `hi` (and above 0 K): it then has a row of its own.
    bool boils_inside(float lo, float hi) const { return lo < tboil_ && tboil_ < hi && tboil_ > 0.0f; }
    bool critical_inside(float lo, float hi) const { return lo < tcrit_ && tcrit_ < hi && tcrit_ > 0.0f; }

    float T_ = 0.0f;
    float D_ = 0.0f;
    std::int64_t NSTEP_ = -1;
    float tboil_ = 0.0f;
    float tcrit_ = 0.0f;
    float TNEXT_ = 0.0f;
    std::int64_t J_ = 0;
    int stage_ = 0;  // 0 the grid row at T_, 1 the boiling row, 2 the critical row
};

// Whether compound I has a table (and a constant row) in the report: a positive fraction.
inline bool listed(const CompoundTable& t, int I) { return t.XMOLE[I] > 0.0f; }

// The heading and the rows of every compound of the table with a positive fraction, in table
// order, written to the report.
void write_tables(OutputFile& rep, const CompoundTable& table, const Grid& grid, const RunSettings& settings);

}  // namespace qm
