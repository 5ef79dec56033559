// Opens a web address in the user's browser through the desktop's opener program.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The program openUrl starts: "xdg-open", unless $BONESIEGE_URL_OPENER names another one (a
// path, or a name looked up on PATH). Scenario runs point it at a recorder instead of a browser.
inline constexpr const char* kUrlOpenerEnv = "BONESIEGE_URL_OPENER";

// True for an http:// or https:// address (scheme in any case) with something after the scheme
// and no control characters; nothing else is handed to the opener.
bool isOpenableUrl(std::string_view url);

// Starts the opener with `url` as its one and only argument: no shell ever sees the address, so
// spaces, quotes, ';' or "$(...)" arrive as written. Returns at once; the opener is reaped in the
// background, so it leaves no zombie and may take as long as it likes. Returns false, with a
// warning in the debug log, when the address is refused or the opener cannot be started.
bool openUrl(const std::string& url);

}  // namespace engine
