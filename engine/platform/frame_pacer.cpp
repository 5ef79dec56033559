// Frame schedule arithmetic.
#include "engine/platform/frame_pacer.hpp"

#include <algorithm>

namespace engine {

// Keeps one due time that beginFrame moves on and waitSeconds only reads; a negative last_ means
// no frame has begun.
double FramePacer::waitSeconds(double now, int target) const {
    if (target <= 0 || last_ < 0) return 0;
    return std::max(0.0, due_ - now);
}

double FramePacer::beginFrame(double now, int target) {
    const double dt = last_ < 0 ? 0 : std::max(0.0, now - last_);
    if (target > 0) {
        const double period = 1.0 / target;
        // At target 50 with due_ 1.00, a start at 1.01 gives 1.02, but one at 1.05 gives 1.07.
        due_ = (last_ < 0 || now - due_ > period) ? now + period : due_ + period;
    }
    last_ = now;
    return dt;
}

}  // namespace engine
