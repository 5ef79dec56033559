// The game in a desktop window, with the mouse acting as a finger.
#pragma once

#include <iosfwd>

#include "app/options.hpp"

namespace app {

// Plays in a window until it is closed. Where no window can be opened it says so in one line and
// plays a headless bot battle instead. Returns the process exit status.
int runWindowed(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
