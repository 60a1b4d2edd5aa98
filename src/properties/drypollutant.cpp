#include "properties/drypollutant.h"

#include <cmath>

#include "database/record.h"
#include "properties/correlations.h"
#include "run/state.h"

namespace qm {

float heat_group(float cp, float alpha, float nu, float T) {
    const float q = alpha / (nu * T);
    return cp * 1000.0f * std::pow(q * q * nu, 1.0f / 3.0f);
}

void QMDRYP() {
    MMGAS = CPGAS = HEATGR = DIFFDT2 = VISCDT2 = UFL = LFL = 0.0f;
    for (int i = 1; i <= NCOMP; ++i) {
        const float X = XMOLE[i];
        if (X <= 0.0f || i == IWATER) continue;
        const float* p = PROP[i];
        const float MW = p[MMOL];
        const float cp = QMPOL8(T20, p + CPVCOF);
        const float alpha = QMCNDV(T20, p + CNDCOF) * RGAS * T20 / (cp * 1000.0f);
        const float nu = QMVISV(T20, p + VISCOF) * RGAS * T20 / MW;
        const float hg = heat_group(cp, alpha, nu, T20);
        MMGAS = MMGAS + X * MW;
        CPGAS = CPGAS + X * cp;
        HEATGR = HEATGR + X * hg;
        DIFFDT2 = DIFFDT2 + X * alpha / (T20 * T20);
        VISCDT2 = VISCDT2 + X * nu / (T20 * T20);
        if (X > 0.99f) {
            UFL = p[FLUPP] / 100.0f;
            LFL = p[FLLOW] / 100.0f;
        }
    }
    // Sums over the wet fractions become means over the dry pollutant. A pollutant that is all
    // water has no dry part: its averages stay 0.
    const float dry = 1.0f - XMOLE[IWATER];
    if (dry == 0.0f) return;
    MMGAS = MMGAS / dry;
    CPGAS = CPGAS / dry;
    HEATGR = HEATGR / dry;
    DIFFDT2 = DIFFDT2 / dry;
    VISCDT2 = VISCDT2 / dry;
}

}  // namespace qm
