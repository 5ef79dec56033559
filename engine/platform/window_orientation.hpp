// How a desktop window stands in for a phone: its aspect is the device orientation, and the
// portrait/landscape key turns its size around within the display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input.hpp"

namespace engine {

// Landscape left when wider than tall, else portrait.
DeviceOrientation orientationForSize(int width, int height);

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The size with width and height swapped, shrunk (keeping its aspect) to fit the display's usable
// area when it would not.
WindowSize turnedSize(WindowSize current, WindowSize usable);

// The first window: the largest upright phone (9:16) that fits `share` of the display's usable area.
WindowSize phoneWindowSize(WindowSize usable, float share = 0.9f);

// A remembered size as written by rememberedSizeText ("W H"); nothing when the text is not two whole
// numbers of at least 64 points, or the size would not fit the usable area (another display now).
std::optional<WindowSize> parseRememberedSize(std::string_view text, WindowSize usable);
std::string rememberedSizeText(WindowSize size);

}  // namespace engine
