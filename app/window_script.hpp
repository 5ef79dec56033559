// The automation script against the real window: pointer lines become the window's own events, waits
// run at the window's frame rate, screenshots read the window.
#pragma once

#include <iosfwd>

#include "app/options.hpp"

namespace engine {
class World;
class WindowApp;
}  // namespace engine

namespace app {

// Runs `options.script` in the window; nullopt-free: returns the headless runner's exit codes. With
// `keepOpen` set, the window plays on once the script ends without `quit`, until the player closes it.
int runWindowScript(engine::WindowApp& window, engine::World& world, const Options& options, std::ostream& out,
                    std::ostream& err, bool& keepOpen);

}  // namespace app
