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
    bool version = false;
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;  // real seconds per headless frame
    std::string prefsPath;    // empty: the user's data folder
    std::string script;       // file, or "-" for standard input
    std::string leaderboardUrl;  // the shared leaderboard service; empty: the preference, else none
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;
    std::optional<engine::DeviceOrientation> orientation;
    std::string systemLanguage;  // empty: from the locale
    bool bot = false;
    bool botSkills = true;  // bot: uses offered skills and pots
    float seconds = 0;  // bot: real seconds to play, 0 = until the player dies
    int frames = -1;    // frames to run when no script is given
    std::string screenshot;
    std::optional<engine::Rect> safeArea;  // pixels, origin bottom-left: a simulated notch
    bool botProgress = false;  // the bot reports every ten seconds on standard error
    std::string ads;              // empty: the ad network's own loading; else ready|unready|finish|skip|fail
    bool servicesOffline = false;  // the game services cannot be reached: sign-in fails
    int botController = -1;    // the bot's aiming controller: 0 swipe, 1 joystick, -1 as stored
    bool mute = false;         // the window plays without its sound device
    std::string audioOut;      // WAV file of everything the mixer plays
    bool memoryPrefs = false;  // a store that lives only for this run, whatever --prefs says
};

// Parses argv; on a bad flag returns nullopt and puts a message naming the flag into *error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
const char* usageText();
// The --version text: name, version and licence line, as GNU programs print it.
std::string versionText();

}  // namespace app
