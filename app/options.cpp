// Flag parsing with messages that name the flag and the value it wants.
#include "app/options.hpp"

#include "engine/app/run_limits.hpp"
#include "packages/game_services/service_connection.hpp"
#include "engine/app/system_info.hpp"
#include "engine/app/text_numbers.hpp"
#include "game/controls/desktop_shortcuts.hpp"

namespace app {

namespace {
// Writes out only on success, so a refused value leaves the caller's number as it was. The limits
// arrive as double and are narrowed to float before the comparison.
bool parseFloat(const std::string& s, float& out, double min, double max) {
    auto v = engine::parseFiniteFloat(s, static_cast<float>(min), static_cast<float>(max));
    if (v) out = *v;
    return v.has_value();
}
// Keeps the same contract as parseFloat, without limits of its own beyond the 64-bit type.
bool parseU64(const std::string& s, uint64_t& out) {
    auto v = engine::parseUint64(s);
    if (v) out = *v;
    return v.has_value();
}
// Both limits are handed to the engine's parser; out keeps its old value when the text is refused.
bool parseInt(const std::string& s, int& out, int min, int max) {
    auto v = engine::parseInt32(s, min, max);
    if (v) out = *v;
    return v.has_value();
}
// Cuts the text at its commas into four numbers. "0,80,1080,1760" has commas at 1, 4 and 9, so the
// parts start at 0, 2, 5 and 10. out is written only after every check has passed.
bool parseSafeArea(const std::string& s, std::optional<engine::Rect>& out) {
    float v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = s.find(',', start);
        // The first three parts must end in a comma and the fourth must not. "0,80,1080" fails at
        // the third part, and a fifth number fails at the fourth.
        if ((i < 3) == (comma == std::string::npos)) return false;
        if (!parseFloat(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v[i], -8192, 8192))
            return false;
        // After the fourth part comma is npos, and adding 1 wraps to 0. That is defined for an
        // unsigned type, and start is not read again.
        start = comma + 1;
    }
    // X and Y may be zero or negative within the limits above, but a rectangle without width or
    // height is refused.
    if (v[2] <= 0 || v[3] <= 0) return false;
    out = engine::Rect{v[0], v[1], v[2], v[3]};
    return true;
}
}  // namespace

const char* usageText() {
    // Built on the first call and kept for the rest of the run, because the shortcut lines at its
    // end come from a function call and cannot be part of a literal.
    static const std::string text = std::string("Usage: bonesiege [OPTION]...\n"
           "Bone Siege: hold the battle point against endless waves of skeletons.\n"
           "Without --headless the game opens a window; a --script then drives that window (its pointer lines\n"
           "become the window's own mouse and finger events, waits run at its frame rate).\n"
           "\n"
           "  --headless               run without a display or sound device\n"
           "  --seed N                 seed of the game's random numbers (default 1)\n"
           "  --dt SECONDS             real time per headless frame (default 1/60)\n"
           "  --prefs PATH             preference store file (default: the user's data folder); a file\n"
           "                           that is not a Bone Siege store is refused, never changed\n"
           "  --script FILE            run an automation script ('-' reads standard input)\n"
           "  --screen WxH             screen size in pixels (default 1080x1920)\n"
           "  --orientation NAME       Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight,\n"
           "                           FaceUp, FaceDown or Unknown (default: from the screen size)\n"
           "  --safearea X,Y,W,H       the screen's safe area in pixels from the bottom-left, as a\n"
           "                           notched phone reports it (default: the whole screen)\n"
           "  --system-language NAME   the device language, e.g. English, Turkish, Japanese\n"
           "  --bot                    a headless player plays a battle and prints a JSON summary\n"
           "  --seconds S              real seconds the bot plays (default: until the player dies), or that\n"
           "                           the window runs when no script is given\n"
           "  --bot-controller NAME    swipe or joystick: the aiming controller the bot chooses before\n"
           "                           its battle (default: the stored one)\n"
           "  --bot-no-skills          the bot leaves the skill and pot buttons alone (to compare runs)\n"
           "  --frames N               frames to run when no script is given\n"
           "  --screenshot FILE        write the last frame as a PNG (needs a window or Xvfb)\n"
           "  --leaderboard URL        report to the shared leaderboard service at URL (http:// on this\n"
           "                           machine, else https://); the device's board stays the fallback\n"
           "  --ads MODE               ads for tests: ready (at once), unready (never), or every show\n"
           "                           ends by itself as finish, skip or fail\n"
           "  --services offline       the game services cannot be reached, so sign-in fails\n"
           "  --mute                   play without the sound device\n"
           "  --audio-out FILE         write everything the game plays to a WAV file instead of the\n"
           "                           sound device (44.1 kHz stereo, 16 bit)\n"
           "  --help                   this text\n"
           "  --version                the program's version\n"
           "\n"
           "Script commands, one a line, '#' starts a comment:\n"
           "  wait S | frames N | pointer down|move|up X Y | tap X Y | swipe X1 Y1 X2 Y2 S | click PATH\n"
           "  finger ID down|move|up X Y (one of several fingers) | rightbutton down|move|up X Y\n"
           "  wheel DX DY (notches in the next frame, DY > 0 away from the player)\n"
           "  screen W H | safearea X Y W H | orientation NAME | language NAME\n"
           "  get TARGET | expect TARGET OP VALUE | call Type.Operation [ARGS] | log | screenshot FILE | quit\n"
           "  audio-out FILE (record the sound from here on) | audio-out stop\n"
           "  count PATH (active objects right under it) | count [PATH]:Type (objects carrying Type below PATH,\n"
           "    or in the whole scene)\n"
           "  set [PATH:]Type.field VALUE (a public number, true/false, text or [x, y, z] field)\n"
           "  TARGET: prefs, prefs.KEY, time, Type.field, or an object path A/B/C[:Type.field]\n"
           "          (A/B/C:position, A/B/C:eulerAngles, A/B/C:activeSelf: the object's own fields;\n"
           "          a vector field's .x .y .z picks one component; A/B/C:screenRect: a user-interface\n"
           "          element's x y width height in screen pixels)\n"
           "  Times are seconds from 0 to 86400, frame counts at most 5184000, screen sides 1 to 8192.\n"
           "\n"
           "Environment:\n"
           "  BONESIEGE_ASSETS         the asset folder (combat/, skills/, ui/, video/); default: the one beside\n"
           "                           the program (a build) or under its install prefix (share/bonesiege/assets)\n"
           "  BONESIEGE_URL_OPENER     program that opens web addresses (default xdg-open)\n"
           "  XDG_DATA_HOME, HOME      where the preference store lives by default\n"
           "                           ($XDG_DATA_HOME/bonesiege, else $HOME/.local/share/bonesiege)\n"
           "  LC_ALL, LC_MESSAGES, LANG  the device language, first one set wins\n"
           "  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER, SDL_AUDIODRIVER  the display the window opens on and\n"
           "                           the sound device (read by SDL)\n"
           "\n"
           "Exit status: 0 ok, 1 a failed expect, 2 a bad flag, script line, data file or preference file,\n"
           "3 the run could not do what was asked (a screenshot not written, no window).\n"
           "\n"
           "In the window touch-screen fingers are touches, and:\n") +
                                    game::controls::desktopShortcutLines();
    // The pointer stays valid after the return because the string is static; callers must not free
    // it.
    return text.c_str();
}

// BONESIEGE_VERSION must be text that can be appended to a std::string. The line break is
// included, so main prints the result as it is.
std::string versionText() { return std::string("bonesiege (Bone Siege) ") + BONESIEGE_VERSION + "\n"; }

// Reads the arguments from left to right into one Options and stops at the first bad one, dropping
// what was read so far. A repeated flag that takes a value keeps the last one. --help and
// --version only set a field, so a bad flag after them still fails the whole line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    // Gives every branch a one-line way out. A caller may pass a null error when it does not want
    // the message.
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        if (error) *error = msg;
        return std::nullopt;
    };
    // Counts by index because the value helper moves i forward past the argument it takes.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--script --bot" names a script
        // called "--bot". At the end of the list it returns false and changes neither i nor out.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each flag, so a message that quotes v shows an empty pair of quotes when the
        // value is missing, not the value of an earlier flag.
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-no-skills") {
            o.botSkills = false;
        } else if (a == "--seed") {
            if (!value(v) || !parseU64(v, o.seed)) return fail("--seed needs a whole number >= 0, e.g. --seed 7");
        } else if (a == "--dt") {
            // Zero must not get through: runHeadless divides by dt to count its frames.
            if (!value(v) || !parseFloat(v, o.dt, engine::kMinFrameSeconds, 1))
                return fail("--dt needs seconds per frame from 0.0001 to 1, e.g. --dt 0.016667");
        } else if (a == "--prefs") {
            // An empty path is refused because setUpGame takes an empty prefsPath to mean the
            // default store.
            if (!value(v) || v.empty()) return fail("--prefs needs a file path");
            o.prefsPath = v;
        } else if (a == "--script") {
            // Empty text would read as no script at all, so it is refused; a dash passes and is
            // handled by the runners.
            if (!value(v) || v.empty()) return fail("--script needs a file, or - for standard input");
            o.script = v;
        } else if (a == "--screen") {
            // A missing value and a value without an x both end as npos, which is tested before
            // the text is split. For "1080x1920" x is 4, giving "1080" and "1920".
            auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.screenWidth, 1, engine::kMaxScreenSide) ||
                !parseInt(v.substr(x + 1), o.screenHeight, 1, engine::kMaxScreenSide))
                return fail("--screen needs WIDTHxHEIGHT in pixels, each from 1 to " +
                            std::to_string(engine::kMaxScreenSide) + ", e.g. --screen 1080x1920");
            // The defaults are a valid size too, so this is how the window code tells a size that
            // was asked for from one that was not.
            o.screenGiven = true;
        } else if (a == "--orientation") {
            engine::DeviceOrientation d;
            if (!value(v) || !engine::parseOrientation(v, d))
                return fail("--orientation needs one of Portrait, PortraitUpsideDown, LandscapeLeft, "
                            "LandscapeRight, FaceUp, FaceDown, Unknown");
            // Left unset without the flag, which makes runHeadless derive the orientation from the
            // screen's shape.
            o.orientation = d;
        } else if (a == "--safearea") {
            if (!value(v) || !parseSafeArea(v, o.safeArea))
                return fail("--safearea needs X,Y,W,H in pixels with W and H above 0, e.g. --safearea 0,80,1080,1760");
        } else if (a == "--system-language") {
            // The name is kept as text but checked here, because setUpGame parses it again and
            // calls value() on the result, which throws when there is none.
            if (!value(v) || !engine::parseSystemLanguage(v))
                return fail("--system-language needs a language name such as English, Turkish or Japanese, got '" +
                            v + "'");
            o.systemLanguage = v;
        } else if (a == "--seconds") {
            // Zero is accepted and equals the default: runHeadless then falls back to its limit of
            // 3600 seconds for the bot.
            if (!value(v) || !parseFloat(v, o.seconds, 0, engine::kMaxRunSeconds))
                return fail("--seconds needs a number of seconds from 0 to 86400 (one day)");
        } else if (a == "--bot-controller") {
            if (!value(v) || (v != "swipe" && v != "joystick"))
                return fail("--bot-controller needs swipe or joystick, got '" + v + "'");
            // Only 0 and 1 are set here; -1 stays for a run without the flag and means the stored
            // controller.
            o.botController = v == "joystick" ? 1 : 0;
        } else if (a == "--frames") {
            if (!value(v) || !parseInt(v, o.frames, 0, engine::kMaxFrameCount))
                return fail("--frames needs a whole number from 0 to " + std::to_string(engine::kMaxFrameCount));
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file path");
            o.screenshot = v;
        } else if (a == "--leaderboard") {
            std::string why;
            // why stays empty when the value is missing, so the reason in brackets is added only
            // when the address parser gave one.
            if (!value(v) || !gamesvc::parseServiceAddress(v, &why))
                return fail("--leaderboard needs the service's address, e.g. http://127.0.0.1:8421" +
                            (why.empty() ? std::string() : " (" + why + ")"));
            o.leaderboardUrl = v;
        } else if (a == "--ads") {
            // The accepted words are listed here and handed on as text; setUpGame calls
            // applyAdsMode only when the text is not empty.
            if (!value(v) || (v != "ready" && v != "unready" && v != "finish" && v != "skip" && v != "fail"))
                return fail("--ads needs one of ready, unready, finish, skip, fail");
            o.ads = v;
        } else if (a == "--services") {
            if (!value(v) || v != "offline") return fail("--services needs the word offline");
            o.servicesOffline = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--audio-out") {
            if (!value(v) || v.empty()) return fail("--audio-out needs a WAV file path");
            o.audioOut = v;
        } else {
            // Stray words land here as well, and so does the "--seed=7" form, since flags are
            // compared whole and values must be separate arguments.
            return fail("unknown flag '" + a + "' (see --help)");
        }
    }
    // Flags are not checked against each other. With both --bot and --script a headless run plays
    // the bot, though the script file must still open.
    return o;
}

}  // namespace app
