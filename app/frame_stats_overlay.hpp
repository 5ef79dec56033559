// The F3 overlay of the window: frame time and rate in the top-left corner, over everything.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// Shows `text` in the overlay, creating it again after a scene load swept it away.
void showFrameStats(engine::World& world, const std::string& text);
// Removes the overlay (nothing when it is not there).
void hideFrameStats(engine::World& world);

}  // namespace app
