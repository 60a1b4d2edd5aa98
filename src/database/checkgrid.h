// The temperatures on which a compound record is checked for values that are not physical: from
// 200 K, or half of TCRIT when that is lower (about the triple region of the light gases), to
// TCRIT, in 100 intervals. qmtool dbcheck checks a database on it, and the database generator
// checks its records on it before it writes them.
#pragma once

namespace qm {

struct CheckGrid {
    static constexpr int kSteps = 100;

    static float low(float tcrit) { return 0.5f * tcrit < 200.0f ? 0.5f * tcrit : 200.0f; }
    // Temperature k of 0..kSteps; the last is TCRIT itself.
    static float at(int k, float tcrit) {
        const float lo = low(tcrit);
        return k == kSteps ? tcrit : lo + (tcrit - lo) * static_cast<float>(k) / static_cast<float>(kSteps);
    }
};

}  // namespace qm
