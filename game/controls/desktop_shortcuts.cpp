// The desktop shortcut list.
#include "game/controls/desktop_shortcuts.hpp"

namespace game::controls {

// Keeps the desktop's keys and gestures in one list and formats it as aligned text. The list is
// built on the first call and then reused, so the returned reference stays valid.
const std::vector<Shortcut>& desktopShortcuts() {
    static const std::vector<Shortcut> list = {
        {"Left-button drag", "a finger: swipe, tap, or drag the joystick"},
        {"Space", "a finger held at the screen centre (taps fire there)"},
        {"Wheel", "turns the view one swipe step a notch (swipe aiming, portrait)"},
        {"Right-button drag", "a swipe that turns the view (swipe aiming, portrait)"},
        {"F2", "turn the window between portrait and landscape"},
        {"F3", "frame time and frames per second on or off"},
        {"F11", "fullscreen on or off"},
        {"Escape", "quit"},
    };
    return list;
}

std::string desktopShortcutLines() {
    std::string out;
    for (const Shortcut& s : desktopShortcuts()) {
        std::string keys = s.keys;
        // Pads the keys to 25 columns so the actions line up: "Space" gets 20 spaces. Longer keys
        // still get one.
        out += "  " + keys + std::string(keys.size() < 25 ? 25 - keys.size() : 1, ' ') + s.action + "\n";
    }
    return out;
}

}  // namespace game::controls
