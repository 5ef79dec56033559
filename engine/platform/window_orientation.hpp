// How a desktop window stands in for a phone: its aspect is the device orientation, and the
// portrait/landscape key turns its size around within the display.
#pragma once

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

}  // namespace engine
