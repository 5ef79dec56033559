// Clamping of the graphics quality level and the frame-rate request.
#include "engine/app/quality_settings.hpp"

#include <algorithm>

namespace engine {

void QualitySettings::setLevel(int level) { level_ = std::clamp(level, kLowest, kHighest); }

void QualitySettings::setTargetFrameRate(int framesPerSecond) {
    // Zero or any negative number is a request for no cap; keep the one spelling of that.
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : -1;
}

}  // namespace engine
