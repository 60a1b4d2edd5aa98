#include "properties/table.h"

#include "database/record.h"
#include "properties/correlations.h"
#include "properties/drypollutant.h"

namespace qm {

TableRow QMTABL(const CompoundTable& table, int I, float T) {
    const float* p = table.PROP[I];
    const float Tc = p[TCRIT];
    const float Pc = p[PCMPA];
    const float MW = p[MMOL];

    TableRow row{};
    const float cpv = QMPOL8(T, p + CPVCOF);
    const float rhov = MW / (RGAS * T);
    const float alpha = QMCNDV(T, p + CNDCOF) * MW / (rhov * cpv * 1000.0f);
    const float nu = QMVISV(T, p + VISCOF) / rhov;
    row.value[0] = T - TZERO;
    row.value[1] = cpv;
    row.value[2] = rhov;
    row.value[3] = alpha;
    row.value[4] = nu;
    row.value[5] = heat_group(cpv, alpha, nu, T);
    row.full = !(T > Tc);
    if (!row.full) return row;
    row.value[6] = QMPOL5(T, p + CPLCOF) / 1000.0f;
    row.value[7] = QMHVAP(T, Tc, p + HVCOF) * 1000.0f;
    row.value[8] = QMRHOL(T, Tc, p + RHLCOF);
    row.value[9] = QMPSAT(T, Tc, Pc, p + VPPAR) / PATM;
    return row;
}

}  // namespace qm
