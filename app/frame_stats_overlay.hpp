// The F3 overlay of the window: frame time and rate in the top-left corner, over everything.
#pragma once

#include <string>

#include "engine/app/frame_stats.hpp"

namespace engine {
class World;
}

namespace app {

// Shows `text` in the overlay, creating it again after a scene load swept it away.
void showFrameStats(engine::World& world, const std::string& text);
// Removes the overlay (nothing when it is not there).
void hideFrameStats(engine::World& world);

// The window's frame figures: F3 presses turn the overlay on and off; once a minute the figures go
// to the log whether it shows or not.
class FrameStatsDisplay {
public:
    // Before the frame's tick: the frame's real seconds and the F3 presses since the last frame.
    void beginFrame(engine::World& world, float seconds, int keyPresses);
    // After the tick, so a scene loaded in it gets its overlay again.
    void endFrame(engine::World& world);

private:
    engine::FrameStats stats_;
    bool shown_ = false;
};

}  // namespace app
