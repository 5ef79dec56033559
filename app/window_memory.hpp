// The window from one start to the next: its first size, and the size it had when the game closed,
// kept in a small file beside the preference store (apart from the game's own keys).
#pragma once

#include <filesystem>

#include "app/options.hpp"
#include "engine/platform/sdl_window.hpp"

namespace app {

// The file the size is kept in, for the store `options` opens.
std::filesystem::path windowSizeFile(const Options& options);

// The flag's size as given; else the size remembered from last time, when it still fits the
// display, or else the largest upright phone that does (the window decides once it knows the display).
engine::WindowOptions firstWindowOptions(const Options& options);

// Keeps the window's size for the next start (nothing when the flag gave the size).
void rememberWindowSize(const Options& options, const engine::WindowApp& window);

}  // namespace app
