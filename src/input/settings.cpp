#include "input/settings.h"

#include <cmath>

namespace qm {

namespace {

bool countable(float q) { return std::isfinite(q) && std::fabs(q) < 2147483648.0f; }

}  // namespace

StepCheck check_step(float MINTEMP, float MAXTEMP, float DIFTEMP) {
    if (DIFTEMP == 0.0f) return StepCheck::Zero;
    if (!countable(273.15f / DIFTEMP) || !countable(MINTEMP / DIFTEMP) || !countable(MAXTEMP / DIFTEMP) ||
        !countable((MAXTEMP - MINTEMP) / DIFTEMP)) {
        return StepCheck::TooSmall;
    }
    if (DIFTEMP > 0.0f && MAXTEMP > MINTEMP) {
        // The grid's highest temperature in kelvin: none lies below 0 K.
        const float TTOP = (MAXTEMP > -TZERO ? MAXTEMP : -TZERO) + TZERO;
        if (TTOP + DIFTEMP == TTOP) return StepCheck::TooSmall;
    }
    return StepCheck::Ok;
}

}  // namespace qm
