// Orientation from the window's aspect and the turned window size.
#include "engine/platform/window_orientation.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

DeviceOrientation orientationForSize(int width, int height) {
    return width > height ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

WindowSize turnedSize(WindowSize current, WindowSize usable) {
    WindowSize t{current.height, current.width};
    if (usable.width <= 0 || usable.height <= 0 || t.width <= 0 || t.height <= 0) return t;
    const double k = std::min({1.0, static_cast<double>(usable.width) / t.width, static_cast<double>(usable.height) / t.height});
    if (k < 1) {
        t.width = std::max(1, static_cast<int>(std::floor(t.width * k)));
        t.height = std::max(1, static_cast<int>(std::floor(t.height * k)));
    }
    return t;
}

}  // namespace engine
