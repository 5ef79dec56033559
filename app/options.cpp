// Flag parsing with messages that name the flag and the value it wants.
#include "app/options.hpp"

#include "engine/app/system_info.hpp"
#include "engine/app/text_numbers.hpp"
#include "game/controls/desktop_shortcuts.hpp"

namespace app {

namespace {
bool parseFloat(const std::string& s, float& out) {
    auto v = engine::parseFiniteFloat(s);
    if (v) out = *v;
    return v.has_value();
}
bool parseU64(const std::string& s, uint64_t& out) {
    auto v = engine::parseUint64(s);
    if (v) out = *v;
    return v.has_value();
}
bool parseInt(const std::string& s, int& out) {
    auto v = engine::parseInt32(s);
    if (v) out = *v;
    return v.has_value();
}
}  // namespace

const char* usageText() {
    static const std::string text = std::string("Usage: bonesiege [OPTION]...\n"
           "Bone Siege: hold the battle point against endless waves of skeletons.\n"
           "Without --headless the game opens a window.\n"
           "\n"
           "  --headless               run without a display or sound device\n"
           "  --seed N                 seed of the game's random numbers (default 1)\n"
           "  --dt SECONDS             real time per headless frame (default 1/60)\n"
           "  --prefs PATH             preference store file (default: the user's data folder)\n"
           "  --script FILE            run an automation script ('-' reads standard input)\n"
           "  --screen WxH             screen size in pixels (default 1080x1920)\n"
           "  --orientation NAME       Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight,\n"
           "                           FaceUp, FaceDown or Unknown (default: from the screen size)\n"
           "  --system-language NAME   the device language, e.g. English, Turkish, Japanese\n"
           "  --bot                    a headless player plays a battle and prints a JSON summary\n"
           "  --seconds S              real seconds the bot plays (default: until the player dies)\n"
           "  --bot-controller NAME    swipe or joystick: the aiming controller the bot chooses before\n"
           "                           its battle (default: the stored one)\n"
           "  --frames N               frames to run when no script is given\n"
           "  --screenshot FILE        write the last frame as a PNG (needs a window or Xvfb)\n"
           "  --ads MODE               ads for tests: ready (at once), unready (never), or every show\n"
           "                           ends by itself as finish, skip or fail\n"
           "  --services offline       the game services cannot be reached, so sign-in fails\n"
           "  --help                   this text\n"
           "  --version                the program's version\n"
           "\n"
           "Script commands, one a line, '#' starts a comment:\n"
           "  wait S | frames N | pointer down|move|up X Y | tap X Y | swipe X1 Y1 X2 Y2 S | click PATH\n"
           "  finger ID down|move|up X Y (one of several fingers) | rightbutton down|move|up X Y\n"
           "  wheel DX DY (notches in the next frame, DY > 0 away from the player)\n"
           "  screen W H | safearea X Y W H | orientation NAME | language NAME\n"
           "  get TARGET | expect TARGET OP VALUE | call Type.Operation [ARGS] | log | screenshot FILE | quit\n"
           "  TARGET: prefs, prefs.KEY, time, Type.field, or an object path A/B/C[:Type.field]\n"
           "          (A/B/C:position, A/B/C:eulerAngles, A/B/C:activeSelf: the object's own fields;\n"
           "          a vector field's .x .y .z picks one component; A/B/C:screenRect: a user-interface\n"
           "          element's x y width height in screen pixels)\n"
           "Exit status: 0 ok, 1 a failed expect, 2 a bad flag or script line.\n"
           "\n"
           "In the window touch-screen fingers are touches, and:\n") +
                                    game::controls::desktopShortcutLines();
    return text.c_str();
}

std::string versionText() { return std::string("bonesiege (Bone Siege) ") + BONESIEGE_VERSION + "\n"; }

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        if (error) *error = msg;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--seed") {
            if (!value(v) || !parseU64(v, o.seed)) return fail("--seed needs a whole number >= 0, e.g. --seed 7");
        } else if (a == "--dt") {
            if (!value(v) || !parseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1)
                return fail("--dt needs seconds per frame in (0, 1], e.g. --dt 0.016667");
        } else if (a == "--prefs") {
            if (!value(v) || v.empty()) return fail("--prefs needs a file path");
            o.prefsPath = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script needs a file, or - for standard input");
            o.script = v;
        } else if (a == "--screen") {
            auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.screenWidth) ||
                !parseInt(v.substr(x + 1), o.screenHeight) || o.screenWidth <= 0 || o.screenHeight <= 0)
                return fail("--screen needs WIDTHxHEIGHT in pixels, e.g. --screen 1080x1920");
            o.screenGiven = true;
        } else if (a == "--orientation") {
            engine::DeviceOrientation d;
            if (!value(v) || !engine::parseOrientation(v, d))
                return fail("--orientation needs one of Portrait, PortraitUpsideDown, LandscapeLeft, "
                            "LandscapeRight, FaceUp, FaceDown, Unknown");
            o.orientation = d;
        } else if (a == "--system-language") {
            if (!value(v) || !engine::parseSystemLanguage(v))
                return fail("--system-language needs a language name such as English, Turkish or Japanese, got '" +
                            v + "'");
            o.systemLanguage = v;
        } else if (a == "--seconds") {
            if (!value(v) || !parseFloat(v, o.seconds) || o.seconds < 0)
                return fail("--seconds needs a number of seconds >= 0");
        } else if (a == "--bot-controller") {
            if (!value(v) || (v != "swipe" && v != "joystick"))
                return fail("--bot-controller needs swipe or joystick, got '" + v + "'");
            o.botController = v == "joystick" ? 1 : 0;
        } else if (a == "--frames") {
            if (!value(v) || !parseInt(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number >= 0");
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a PNG file path");
            o.screenshot = v;
        } else if (a == "--ads") {
            if (!value(v) || (v != "ready" && v != "unready" && v != "finish" && v != "skip" && v != "fail"))
                return fail("--ads needs one of ready, unready, finish, skip, fail");
            o.ads = v;
        } else if (a == "--services") {
            if (!value(v) || v != "offline") return fail("--services needs the word offline");
            o.servicesOffline = true;
        } else {
            return fail("unknown flag '" + a + "' (see --help)");
        }
    }
    return o;
}

}  // namespace app
