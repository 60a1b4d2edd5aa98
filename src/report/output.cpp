#include "report/output.h"

#include <cmath>

#include "database/record.h"
#include "records/writer.h"

namespace qm {

namespace {

using namespace report;  // the formats of the output section: report/layout.h

// Nearest whole number, halves away from zero. The input check keeps every quotient of the grid
// within 32 bits; beyond 2**62 the count saturates rather than overflow.
std::int64_t NINT(float x) {
    if (!(std::fabs(x) < 4.6e18f)) return std::signbit(x) ? -(std::int64_t{1} << 62) : (std::int64_t{1} << 62);
    return std::llround(x);
}

// Truncation toward zero, saturating like NINT.
std::int64_t truncated(float x) {
    if (!(std::fabs(x) < 4.6e18f)) return std::signbit(x) ? -(std::int64_t{1} << 62) : (std::int64_t{1} << 62);
    return static_cast<std::int64_t>(x);
}

}  // namespace

Grid temperature_grid(float MINTEMP, float MAXTEMP, float DIFTEMP) {
    const float D = DIFTEMP;
    // The lowest multiple of D not below -273.15 C.
    const float TLOW = -(static_cast<float>(truncated(273.15f / D)) * D);
    const float TA = static_cast<float>(NINT(MINTEMP / D)) * D;
    const float TSTART = TLOW > TA ? TLOW : TA;
    const float TB = static_cast<float>(NINT(MAXTEMP / D)) * D;
    const float TEND = TLOW > TB ? TLOW : TB;
    return {TSTART, D, NINT((TEND - TSTART) / D)};
}

void QMREPT(Run& run, const InputSettings& input, const CompoundTable& table, const DryPollutant& dry) {
    OutputFile& rep = run.out(LUREP);
    write<kBanner>(rep);
    write<kSummary>(rep, table.DRYAIR * 100.0f, table.XMOLE[table.IWATER] * 100.0f);
    write<kDry>(rep, dry.CPGAS, dry.MMGAS, dry.HEATGR);
    if (dry.UFL > 0.0f) write<kFlammability>(rep, dry.UFL * 100.0f, dry.LFL * 100.0f);

    write<kConstantHeading>(rep);
    for (int I = 1; I <= table.NCOMP; ++I) {
        if (!listed(table, I)) continue;
        const float* p = table.PROP[I];
        write<kConstantRow>(rep, table.CNAME[I], p[TCRIT] - TZERO, p[PCMPA] / PATM, p[VCRIT], p[MMOL],
                            p[TBOIL] - TZERO, p[FLLOW], p[FLUPP]);
    }

    write_tables(rep, table, temperature_grid(input.MINTEMP, input.MAXTEMP, input.DIFTEMP), run.settings);
    run.disconnect(LUREP);
}

}  // namespace qm
