// The temperature grid of the report's tables: the lowest multiple of the step not below
// -273.15 C, both limits rounded to multiples of the step (halves away from zero), and the count
// of steps between them.
#include <gtest/gtest.h>

#include "report/output.h"

namespace {

using qm::temperature_grid;

TEST(TemperatureGrid, Cases) {
    struct Case {
        const char* what;
        float mintemp, maxtemp, diftemp;
        float tstart;
        long long nstep;
    } const cases[] = {
        // -280 C, the multiple nearest to -273, lies below -260 C (13 steps of 20 from zero): 29
        // rows from -260 C to 300 C.
        {"default settings", -273.0f, 300.0f, 20.0f, -260.0f, 28},
        {"equal limits: one row at the nearest multiple", 37.0f, 37.0f, 20.0f, 40.0f, 0},
        {"15 and 25 both round to 20", 15.0f, 25.0f, 20.0f, 20.0f, 0},
        {"MINTEMP 10 starts at 20 (half away from zero)", 10.0f, 100.0f, 20.0f, 20.0f, 4},
        {"MINTEMP -10 starts at -20 (half away from zero)", -10.0f, 100.0f, 20.0f, -20.0f, 6},
        {"MAXTEMP 30 ends at 40 (half away from zero)", 0.0f, 30.0f, 20.0f, 0.0f, 2},
        {"MAXTEMP -30 ends at -40 (half away from zero)", -100.0f, -30.0f, 20.0f, -100.0f, 3},
        {"both ends below the lowest multiple: one row at -260", -400.0f, -300.0f, 20.0f, -260.0f, 0},
        {"MINTEMP below, MAXTEMP above the lowest multiple", -400.0f, -200.0f, 20.0f, -260.0f, 3},
        {"the typical run", -50.0f, 150.0f, 10.0f, -50.0f, 20},
        // 273.15 / 273.15 = 1: the lowest multiple is -273.15 C itself, and the grid reaches 0 K.
        {"step 273.15 reaching 0 K", -273.15f, 300.0f, 273.15f, -273.15f, 2},
        // A step of 7: 273.15 / 7 = 39.02, lowest multiple -273 C.
        {"step 7", -273.15f, 0.0f, 7.0f, -273.0f, 39},
    };
    for (const auto& c : cases) {
        const auto g = temperature_grid(c.mintemp, c.maxtemp, c.diftemp);
        EXPECT_EQ(g.TSTART, c.tstart) << c.what;
        EXPECT_EQ(g.NSTEP, c.nstep) << c.what;
    }
}

// A negative step gives the same first temperature as its magnitude but a count that is not
// positive: one row when both limits round to the same multiple, none otherwise.
TEST(TemperatureGrid, NegativeStep) {
    const auto pos = temperature_grid(-273.0f, 300.0f, 20.0f);
    const auto neg = temperature_grid(-273.0f, 300.0f, -20.0f);
    EXPECT_EQ(neg.TSTART, pos.TSTART);
    EXPECT_EQ(neg.NSTEP, -28);

    const auto same = temperature_grid(40.0f, 40.0f, -20.0f);
    EXPECT_EQ(same.TSTART, 40.0f);
    EXPECT_EQ(same.NSTEP, 0);

    const auto near = temperature_grid(15.0f, 25.0f, -20.0f);
    EXPECT_EQ(near.TSTART, 20.0f);
    EXPECT_EQ(near.NSTEP, 0);
}

}  // namespace
