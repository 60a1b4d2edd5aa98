#include "properties/table.h"

#include "database/record.h"
#include "properties/correlations.h"
#include "properties/drypollutant.h"
#include "run/state.h"
#include "run/units.h"

namespace qm {

void QMTABL(int I, float T) {
    static constexpr Format kFull = fmt("(TR1,1P,G11.4,TR3,9(1P,G12.5))");
    static constexpr Format kShort = fmt("(TR1,1P,G11.4,TR3,5(1P,G12.5))");
    const float* p = PROP[I];
    const float Tc = p[TCRIT];
    const float Pc = p[PCMPA];
    const float MW = p[MMOL];

    const float celsius = T - TZERO;
    const float cpv = QMPOL8(T, p + CPVCOF);
    const float rhov = MW / (RGAS * T);
    const float alpha = QMCNDV(T, p + CNDCOF) * MW / (rhov * cpv * 1000.0f);
    const float nu = QMVISV(T, p + VISCOF) / rhov;
    const float hg = heat_group(cpv, alpha, nu, T);
    if (T > Tc) {
        write(LUREP, kShort, {celsius, cpv, rhov, alpha, nu, hg});
        return;
    }
    const float cpl = QMPOL5(T, p + CPLCOF) / 1000.0f;
    const float hvap = QMHVAP(T, Tc, p + HVCOF) * 1000.0f;
    const float rhol = QMRHOL(T, Tc, p + RHLCOF);
    const float psat = QMPSAT(T, Tc, Pc, p + VPPAR) / PATM;
    write(LUREP, kFull, {celsius, cpv, rhov, alpha, nu, hg, cpl, hvap, rhol, psat});
}

}  // namespace qm
