#include "report/output.h"

#include <cmath>

#include "database/record.h"
#include "properties/table.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

namespace {

constexpr Format kBanner = fmt("(2/TR1,128('=')/T35,'QUELMORA OUTPUT DATA'/TR1,128('='))");
constexpr Format kSummary = fmt(
    "(' Dry air in pollutant:',T40,1P,G12.5,' % mole fraction'/"
    "' Water in pollutant:',T40,1P,G12.5,' % mole fraction')");
constexpr Format kDry = fmt(
    "(' Dry-pollutant properties (at 20C):'/"
    "' - specific heat of vapour',T40,1P,G12.5,' J/mole/K'/"
    "' - molecular weight',T40,1P,G12.5,' kg/kmole'/"
    "' - natural heat-convection group HEATGR',T40,1P,G12.5,' J*m**(2/3)/s**(1/3)/K**(5/3)/kmole')");
constexpr Format kFlammability = fmt(
    "(T28,'- upper flam. limit  =',1P,G12.5,' % mole fraction '/"
    "T28,'- lower flam. limit  =',1P,G12.5,' % mole fraction ')");
constexpr Format kConstantHeading = fmt(
    "(2/T2,128('-')/T23,'Constant properties of pollutant compounds'/T2,128('-')/"
    "' compound     critical   critical   critical   molecular ','  boiling    lower      upper'/"
    "'             temperature pressure    volume     weight   ','   point   flam.limit flam.limit'/"
    "'                 (C)       (atm)   (m**3/kmol)  (g/mol)  ','    (C)    (%mol fr.) (%mol fr.)'/)");
constexpr Format kConstantRow = fmt("(TR1,A12,TR1,7(1P,G11.4))");
constexpr Format kTableHeading = fmt(
    "(2/T2,128('-')/T23,'Temperature-dependent properties of ',A12/T2,128('-')/"
    "' temperature   spec.heat    density     therm.diff. kin.viscos.','  heat      spec.heat    heat of    "
    "liq.dens.at  saturated  '/"
    "'               of vapour   of vapour     of vapour   of vapour ','  group     of liquid   vaporisat.  "
    "satur.pres.  vapour pr. '/"
    "'     (C)       (J/mol/K)   (kg/m**3)     (m**2/s)    (m**2/s)  ','  (...)     (J/mol/K)    (J/mol)     "
    "(kg/m**3)     (atm)   '/)");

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

bool listed(int i) { return XMOLE[i] > 0.0f; }

// A row of the table, unless it falls at or below 0 K, where the vapour density has no value.
void row(int I, float T) {
    if (T > 0.0f) QMTABL(I, T);
}

}  // namespace

Grid temperature_grid(float MINTEMP_, float MAXTEMP_, float D) {
    // The lowest multiple of D not below -273.15 C.
    const float TLOW = -(static_cast<float>(truncated(273.15f / D)) * D);
    const float TA = static_cast<float>(NINT(MINTEMP_ / D)) * D;
    const float TSTART = TLOW > TA ? TLOW : TA;
    const float TB = static_cast<float>(NINT(MAXTEMP_ / D)) * D;
    const float TEND = TLOW > TB ? TLOW : TB;
    return {TSTART, D, NINT((TEND - TSTART) / D)};
}

void write_table_rows(int I, const Grid& g) {
    const float tboil = PROP[I][TBOIL];
    const float tcrit = PROP[I][TCRIT];
    float T = g.TSTART + TZERO;
    for (std::int64_t J = 0; J <= g.NSTEP; ++J) {
        row(I, T);
        if (J == g.NSTEP) break;
        const float TNEXT = T + g.D;
        if (T < tboil && tboil < TNEXT) row(I, tboil);
        if (T < tcrit && tcrit < TNEXT) row(I, tcrit);
        T = TNEXT;
    }
}

void QMREPT() {
    write(LUREP, kBanner, {});
    write(LUREP, kSummary, {DRYAIR * 100.0f, XMOLE[IWATER] * 100.0f});
    write(LUREP, kDry, {CPGAS, MMGAS, HEATGR});
    if (UFL > 0.0f) write(LUREP, kFlammability, {UFL * 100.0f, LFL * 100.0f});

    write(LUREP, kConstantHeading, {});
    for (int I = 1; I <= NCOMP; ++I) {
        if (!listed(I)) continue;
        const float* p = PROP[I];
        write(LUREP, kConstantRow,
              {CNAME[I], p[TCRIT] - TZERO, p[PCMPA] / PATM, p[VCRIT], p[MMOL], p[TBOIL] - TZERO, p[FLLOW], p[FLUPP]});
    }

    const Grid grid = temperature_grid(MINTEMP, MAXTEMP, DIFTEMP);
    for (int I = 1; I <= NCOMP; ++I) {
        if (!listed(I)) continue;
        write(LUREP, kTableHeading, {CNAME[I]});
        write_table_rows(I, grid);
    }
    disconnect_unit(LUREP);
}

}  // namespace qm
