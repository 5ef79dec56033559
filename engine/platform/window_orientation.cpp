// Orientation from the window's aspect and the turned window size.
#include "engine/platform/window_orientation.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {

DeviceOrientation orientationForSize(int width, int height) {
    return width > height ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
}

WindowSize turnedSize(WindowSize current, WindowSize usable) {
    WindowSize t{current.height, current.width};
    if (usable.width <= 0 || usable.height <= 0 || t.width <= 0 || t.height <= 0) return t;
    // The smaller ratio decides, and 1.0 keeps it from enlarging. A 1280 x 720 window turns to 720
    // x 1280; in a usable area of 1920 x 1040 the factor is 1040 / 1280 = 0.8125, giving 585 x
    // 1040.
    const double k = std::min({1.0, static_cast<double>(usable.width) / t.width, static_cast<double>(usable.height) / t.height});
    if (k < 1) {
        t.width = std::max(1, static_cast<int>(std::floor(t.width * k)));
        t.height = std::max(1, static_cast<int>(std::floor(t.height * k)));
    }
    return t;
}

WindowSize phoneWindowSize(WindowSize usable, float share) {
    constexpr int kW = 9, kH = 16;
    if (usable.width <= 0 || usable.height <= 0) return {540, 960};
    // Whole points: 90 % of 720 is 648 even though 0.9f is a hair under 0.9.
    const double w = std::floor(usable.width * static_cast<double>(share) + 1e-3);
    const double h = std::floor(usable.height * static_cast<double>(share) + 1e-3);
    // The tighter side sets the unit: 1280 x 720 leaves 1152 x 648, so the unit is min(128, 40.5)
    // = 40.5 and the window 364 x 648.
    const double unit = std::min(w / kW, h / kH);
    return {std::max(1, static_cast<int>(std::floor(unit * kW + 1e-6))),
            std::max(1, static_cast<int>(std::floor(unit * kH + 1e-6)))};
}

std::optional<WindowSize> parseRememberedSize(std::string_view text, WindowSize usable) {
    std::istringstream in{std::string(text)};
    long long w = 0, h = 0;
    std::string rest;
    // Reading one more word must fail, so "1280 720 x" is refused; "1280.5 720" fails already at
    // the second number.
    if (!(in >> w >> h) || (in >> rest)) return std::nullopt;
    if (w < 64 || h < 64) return std::nullopt;
    // An unknown usable area (0 x 0) skips this check.
    if (usable.width > 0 && usable.height > 0 && (w > usable.width || h > usable.height)) return std::nullopt;
    return WindowSize{static_cast<int>(w), static_cast<int>(h)};
}

std::string rememberedSizeText(WindowSize size) { return std::to_string(size.width) + " " + std::to_string(size.height); }

}  // namespace engine
