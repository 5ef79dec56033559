// The simulated safe area.
#include "engine/input/safe_area_override.hpp"

#include <algorithm>

namespace engine {

// Lets the inner source fill the input first, then replaces its safe area with the fixed one, cut
// to that poll's screen size.
void SafeAreaOverride::poll(RawInput& raw) {
    inner_.poll(raw);
    const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
    const float x0 = std::clamp(safeArea_.x, 0.0f, w), y0 = std::clamp(safeArea_.y, 0.0f, h);
    // On a screen 100 wide, x 90 with width 30 leaves width 10.
    const float x1 = std::clamp(safeArea_.x + safeArea_.width, x0, w);
    const float y1 = std::clamp(safeArea_.y + safeArea_.height, y0, h);
    raw.hasSafeArea = true;
    raw.safeArea = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
