// The output section of the report: summary, dry-pollutant properties, the constant properties
// of the compounds and one temperature table per compound.
#pragma once

#include <cstdint>

#include "base/run.h"
#include "database/table.h"
#include "input/settings.h"
#include "properties/drypollutant.h"
#include "report/layout.h"

namespace qm {

// Writes the output section and closes the report.
void QMREPT(Run& run, const InputSettings& input, const CompoundTable& table, const DryPollutant& dry);

// The temperature grid of the tables, in degrees Celsius: from TSTART by steps of D, NSTEP + 1
// temperatures (none when NSTEP < 0).
struct Grid {
    float TSTART;
    float D;
    std::int64_t NSTEP;
};
Grid temperature_grid(float MINTEMP, float MAXTEMP, float DIFTEMP);

// The rows of compound I's table on the grid, with the rows at its boiling point and critical
// temperature where these fall strictly inside a step.
void write_table_rows(OutputFile& rep, const CompoundTable& table, int I, const Grid& g);

}  // namespace qm
