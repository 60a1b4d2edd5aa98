#include "properties/correlations.h"

#include <cmath>

namespace qm {

namespace {

constexpr float kThird = 1.0f / 3.0f;  // 0.33333334

// x**3 and x**6 as plain products from the left, defined for negative x too.
inline float cube(float x) { return x * x * x; }
inline float sixth(float x) { return x * x * x * x * x * x; }

// C1 T**C2 / (1 + C3 / T + C4 / T**2), the denominator as (C4 / T) / T + (C3 / T + 1).
inline float power_over_quadratic(float T, const float* C) {
    return C[0] * std::pow(T, C[1]) / ((C[3] / T) / T + (C[2] / T + 1.0f));
}

}  // namespace

float QMPOL5(float T, const float* C) { return (((C[4] * T + C[3]) * T + C[2]) * T + C[1]) * T + C[0]; }

float QMPOL8(float T, const float* C) {
    const float poly = ((((C[5] * T + C[4]) * T + C[3]) * T + C[2]) * T + C[1]) * T + C[0];
    return poly + C[6] / T + C[7] / (T * T);
}

float QMHVAP(float T, float Tc, const float* C) {
    const float Tr = T / Tc;
    const float tau = 1.0f - Tr;
    const float T1 = C[0] + 273.15f;
    const float T2 = C[5] + 273.15f;
    if (T < T1) return C[1] * std::pow(tau, C[2]) + C[3] * sixth(tau) + C[4] * tau;
    if (T > T2) return C[6] * std::pow(tau, C[7]) + C[8] * std::pow(tau, C[9]) + C[10] * tau;
    return ((((C[16] * Tr + C[15]) * Tr + C[14]) * Tr + C[13]) * Tr + C[12]) * Tr + C[11];
}

float QMRHOL(float T, float Tc, const float* C) {
    const float tau = 1.0f - T / Tc;
    return C[0] * (1.0f + C[1] * std::pow(tau, kThird) + C[2] * tau);
}

float QMPSAT(float T, float Tc, float Pc, const float* C) {
    const float Tr = T / Tc;
    const float tau = 1.0f - Tr;
    float E = (C[0] * tau + C[1] * std::pow(tau, 1.5f) + C[2] * cube(tau) + C[3] * sixth(tau)) / Tr;
    if (E < -50.0f) E = -50.0f;
    if (E > 50.0f) E = 50.0f;
    return Pc * std::exp(E);
}

float QMCNDV(float T, const float* C) { return power_over_quadratic(T, C); }

float QMVISV(float T, const float* C) { return power_over_quadratic(T, C); }

}  // namespace qm
