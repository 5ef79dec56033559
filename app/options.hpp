// Command-line flags of the bonesiege executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;  // real seconds per headless frame
    std::string prefsPath;    // empty: the user's data folder
    std::string script;       // file, or "-" for standard input
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;
    std::optional<engine::DeviceOrientation> orientation;
    std::string systemLanguage;  // empty: from the locale
    bool bot = false;
    float seconds = 0;  // bot: real seconds to play, 0 = until the player dies
    int frames = -1;    // frames to run when no script is given
    std::string screenshot;
    bool botProgress = false;  // the bot reports every ten seconds on standard error
    bool memoryPrefs = false;  // a store that lives only for this run, whatever --prefs says
};

// Parses argv; on a bad flag returns nullopt and puts a message naming the flag into *error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
const char* usageText();

}  // namespace app
