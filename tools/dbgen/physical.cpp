#include "physical.h"

#include <cmath>
#include <cstdio>

#include "database/record.h"
#include "properties/correlations.h"

namespace dbgen {

namespace {

float cpl(const float* P, float T) { return qm::QMPOL5(T, P + qm::CPLCOF); }
float cpv(const float* P, float T) { return qm::QMPOL8(T, P + qm::CPVCOF); }
float hvap(const float* P, float T) { return qm::QMHVAP(T, P[qm::TCRIT], P + qm::HVCOF); }
float rhol(const float* P, float T) { return qm::QMRHOL(T, P[qm::TCRIT], P + qm::RHLCOF); }
float psat(const float* P, float T) { return qm::QMPSAT(T, P[qm::TCRIT], P[qm::PCMPA], P + qm::VPPAR); }
float cond(const float* P, float T) { return qm::QMCNDV(T, P + qm::CNDCOF); }
float visc(const float* P, float T) { return qm::QMVISV(T, P + qm::VISCOF); }

constexpr float kStep = 0.5f;

std::string at(const char* what, float v, float T) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s %g at %g K", what, static_cast<double>(v), static_cast<double>(T));
    return buf;
}

}  // namespace

bool positive_on(float (*f)(const float* P, float T), const float* P, float lo, float hi) {
    for (int i = 0;; ++i) {
        float T = lo + kStep * static_cast<float>(i);
        const bool last = !(T < hi);
        if (last) T = hi;
        const float v = f(P, T);
        if (!(std::isfinite(v) && v > 0.0f)) return false;
        if (last) return true;
    }
}

std::string vapour_pressure_fault(const float* P) {
    const float tc = P[qm::TCRIT];
    if (!(std::isfinite(tc) && tc > kLowest)) return "TCRIT is not a temperature above 1 K";
    // The vapour pressure's floor: the program holds its exponent at -50.
    const float floor = P[qm::PCMPA] * std::exp(-50.0f);
    float before = 0.0f;
    for (int i = 0;; ++i) {
        float T = kLowest + kStep * static_cast<float>(i);
        const bool last = !(T < tc);
        if (last) T = tc;
        const float p = psat(P, T);
        if (!(std::isfinite(p) && p > 0.0f)) return at("vapour pressure", p, T);
        if (i > 0 && !(p > before || (p == before && p <= floor * 1.0001f)))
            return at("vapour pressure that does not rise with temperature:", p, T);
        before = p;
        if (last) return "";
    }
}

std::string unphysical(const float* P) {
    const std::string vp = vapour_pressure_fault(P);
    if (!vp.empty()) return vp;
    const float tc = P[qm::TCRIT];
    for (int i = 0;; ++i) {
        float T = kLowest + kStep * static_cast<float>(i);
        const bool last = !(T < tc);
        if (last) T = tc;
        struct {
            const char* what;
            float v;
        } const liquid[] = {{"liquid heat capacity", cpl(P, T)}, {"liquid density", rhol(P, T)}};
        for (const auto& q : liquid)
            if (!(std::isfinite(q.v) && q.v > 0.0f)) return at(q.what, q.v, T);
        const float h = hvap(P, T);
        if (!(std::isfinite(h) && (h > 0.0f || (last && h == 0.0f)))) return at("heat of vaporisation", h, T);
        if (last) break;
    }
    for (int i = 0;; ++i) {
        float T = kLowest + kStep * static_cast<float>(i);
        const bool last = !(T < kVapourHighest);
        if (last) T = kVapourHighest;
        struct {
            const char* what;
            float v;
        } const vapour[] = {{"vapour heat capacity", cpv(P, T)},
                            {"vapour thermal conductivity", cond(P, T)},
                            {"vapour viscosity", visc(P, T)}};
        for (const auto& q : vapour)
            if (!(std::isfinite(q.v) && q.v > 0.0f)) return at(q.what, q.v, T);
        if (last) break;
    }
    return "";
}

}  // namespace dbgen
