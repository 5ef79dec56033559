// What every way of running the game shares: the preference store, the device language, the game's
// registration and its first scene.
#pragma once

#include <iosfwd>

#include "app/options.hpp"

namespace engine {
class World;
}

namespace app {

// Opens the preferences (a damaged file is moved aside with a message on err), sets the device
// language, registers the game and builds its first scene. False (with the message on err) when the
// game's data files stop the start.
bool setUpGame(engine::World& world, const Options& options, std::ostream& err);

}  // namespace app
