// The headless runner: the game with null back-ends, driven by an automation script.
#pragma once

#include <iosfwd>

#include "app/options.hpp"

namespace app {

// Returns the process exit status (0 ok, 1 failed expect, 2 bad input).
int runHeadless(const Options& options, std::istream& stdinStream, std::ostream& out, std::ostream& err);

}  // namespace app
