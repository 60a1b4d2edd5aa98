#include "properties/drypollutant.h"

#include <cmath>

#include "database/record.h"
#include "properties/correlations.h"

namespace qm {

float heat_group(float cp, float alpha, float nu, float T) {
    const float q = alpha / (nu * T);
    return cp * 1000.0f * std::pow(q * q * nu, 1.0f / 3.0f);
}

DryPollutant QMDRYP(const CompoundTable& table) {
    DryPollutant d;
    for (int i = 1; i <= table.NCOMP; ++i) {
        const float X = table.XMOLE[i];
        if (X <= 0.0f || i == table.IWATER) continue;
        const float* p = table.PROP[i];
        const float MW = p[MMOL];
        const float cp = QMPOL8(T20, p + CPVCOF);
        const float alpha = QMCNDV(T20, p + CNDCOF) * RGAS * T20 / (cp * 1000.0f);
        const float nu = QMVISV(T20, p + VISCOF) * RGAS * T20 / MW;
        const float hg = heat_group(cp, alpha, nu, T20);
        d.MMGAS = d.MMGAS + X * MW;
        d.CPGAS = d.CPGAS + X * cp;
        d.HEATGR = d.HEATGR + X * hg;
        d.DIFFDT2 = d.DIFFDT2 + X * alpha / (T20 * T20);
        d.VISCDT2 = d.VISCDT2 + X * nu / (T20 * T20);
        if (X > 0.99f) {
            d.UFL = p[FLUPP] / 100.0f;
            d.LFL = p[FLLOW] / 100.0f;
        }
    }
    // Sums over the wet fractions become means over the dry pollutant. A pollutant that is all
    // water has no dry part: its averages stay 0.
    const float dry = 1.0f - table.XMOLE[table.IWATER];
    if (dry == 0.0f) return d;
    d.MMGAS = d.MMGAS / dry;
    d.CPGAS = d.CPGAS / dry;
    d.HEATGR = d.HEATGR / dry;
    d.DIFFDT2 = d.DIFFDT2 / dry;
    d.VISCDT2 = d.VISCDT2 / dry;
    return d;
}

}  // namespace qm
