// The desktop's keys and mouse gestures on top of the touch controls, in one list for --help and
// for the about panel.
#pragma once

#include <string>
#include <vector>

namespace game::controls {

struct Shortcut {
    const char* keys;
    const char* action;
};

const std::vector<Shortcut>& desktopShortcuts();
// The list as aligned lines ("  Space   a finger held at ..."), for text screens.
std::string desktopShortcutLines();

}  // namespace game::controls
