// Parsing and running automation script lines.
#include "engine/automation/script_runner.hpp"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/run_limits.hpp"
#include "engine/app/safe_text.hpp"
#include "engine/app/services.hpp"
#include "engine/app/text_numbers.hpp"
#include "engine/automation/console.hpp"
#include "engine/automation/field_setter.hpp"
#include "engine/automation/json_reflector.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::automation {

namespace {
// Runs automation scripts line by line against a world. run() reads lines and hands them to
// runLine(), which drops comments, splits words and carries out one command: feeding input,
// advancing frames, reading values, calling operations or setting fields. Targets of `get` and
// `expect` go through resolve(), which turns preferences, time, components or objects into JSON;
// `call`, `count` and `set` find objects by path with findPath(). Helpers throw BadLine for wrong
// script text, and runLine() turns that into a message and an exit code that ends the run. Frames
// go through frame(), which does nothing once a stop code is set.
struct BadLine : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Words of a line are shown back in messages; a line may hold any bytes.
std::string shown(const std::string& word) { return toValidUtf8(word.size() > 60 ? word.substr(0, 57) + "..." : word); }

std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A finite number inside [min, max]; the default range is a pointer position, far beyond any screen.
float parseNumber(const std::string& s, const char* what, double min = -kMaxPointerCoordinate,
                  double max = kMaxPointerCoordinate) {
    // The range is checked on the double, before narrowing to float could round a value just
    // outside it onto the limit.
    if (auto v = parseFiniteDouble(s); v && *v >= min && *v <= max) return static_cast<float>(*v);
    throw BadLine(std::string(what) + " must be a number from " + numberText(min) + " to " + numberText(max) +
                  ", got '" + shown(s) + "'");
}

int parseCount(const std::string& s, const char* what, int min = 0, int max = kMaxFrameCount) {
    if (auto v = parseInt32(s, min, max)) return *v;
    throw BadLine(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
                  std::to_string(max) + ", got '" + shown(s) + "'");
}

void needArgs(const std::vector<std::string>& w, size_t n, const char* usage) {
    if (w.size() != n + 1) throw BadLine(std::string("usage: ") + usage);
}

// A path segment matches a name exactly, or a copy's name without its copy suffix.
bool segmentMatches(const std::string& name, std::string_view seg) {
    if (name == seg) return true;
    std::string_view suffix = kCloneSuffix;
    // Comparing the lengths first means exactly one suffix is allowed: a name made of `seg` and
    // the suffix twice does not match.
    return name.size() == seg.size() + suffix.size() && name.compare(0, seg.size(), seg) == 0 &&
           name.compare(seg.size(), suffix.size(), suffix) == 0;
}

// Empty segments are kept: an empty path gives one empty segment, so callers may read segs[0], and
// `/A` gives an empty one and then A.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Matches segs[i] and onward against the levels below `from` and returns `from` when none are
// left. It backtracks: if two siblings are both called Panel and just the second has a child
// Button, Panel/Button fails under the first and is then found under the second.
GameObject* descend(GameObject& from, const std::vector<std::string>& segs, size_t i) {
    if (i == segs.size()) return &from;
    for (Transform* ch : from.transform().children()) {
        GameObject& g = ch->gameObject();
        if (g.activeSelf() && !g.destroyRequested() && segmentMatches(g.name, segs[i]))
            if (GameObject* r = descend(g, segs, i + 1)) return r;
    }
    return nullptr;
}

// The first active object whose chain of names matches the path, searching from every active object.
GameObject* findPath(World& w, const std::string& path) {
    auto segs = splitPath(path);
    for (GameObject* root : w.rootObjects()) {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // An inactive or doomed object is dropped with its whole subtree, since its children
            // are pushed further down.
            if (!g->activeSelf() || g->destroyRequested()) continue;
            // A failed descent does not end the search. With A holding another A that holds B, the
            // path A/B fails from the outer A and succeeds when the inner one is popped.
            if (segmentMatches(g->name, segs[0]))
                if (GameObject* r = descend(*g, segs, 1)) return r;
            const auto& kids = g->transform().children();
            // Pushed in reverse so that the first child is popped first; this order decides which
            // of several matches wins.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    return nullptr;
}

bool live(const GameObject& g) { return g.activeSelf() && !g.destroyRequested(); }

// Active objects in the subtrees below `from` (or below every root when null) that carry a `type`.
int countCarrying(World& w, GameObject* from, std::string_view type) {
    std::vector<GameObject*> stack;
    // `from` itself is not counted, whereas with a null `from` the roots are visited and can
    // count.
    if (from)
        for (Transform* ch : from->transform().children()) stack.push_back(&ch->gameObject());
    else
        stack = w.rootObjects();
    int n = 0;
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!live(*g)) continue;
        if (g->getComponentByTypeName(type)) ++n;
        for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
    return n;
}

// The component a `call` or `set` acts on: of `type` on the object at `path`, or the registered one.
Component* targetComponent(World& w, const std::string& path, const std::string& type, const char* command) {
    Component* c = nullptr;
    if (!path.empty()) {
        GameObject* obj = findPath(w, path);
        if (!obj) throw BadLine(std::string(command) + ": no active object at path '" + path + "'");
        c = obj->getComponentByTypeName(type);
    } else {
        c = w.findComponentByTypeName(type);
    }
    if (!c) throw BadLine(std::string(command) + ": no " + type + " in the scene");
    return c;
}

nlohmann::json typedPref(const PrefStore::Entry& e) {
    switch (e.type) {
        // Values are stored as text and converted by their type; std::stoi and std::stod throw on
        // text that is no number, which runLine() reports as a line that cannot be run.
        case PrefStore::Type::Int: return std::stoi(e.value);
        case PrefStore::Type::Float: return number(std::stod(e.value));
        case PrefStore::Type::String: return e.value;
    }
    return nullptr;
}

// Paths and targets may be quoted to hold spaces ("Main Camera/Video"); the quotes are not part of the name.
std::string unquote(const std::string& s) {
    // Every quote goes, not just an outer pair, so "Main Camera"/Video also becomes Main
    // Camera/Video.
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

nlohmann::json pickField(const nlohmann::json& fields, const std::string& field, const std::string& target) {
    // "field.x" (.y, .z, .w): one component of a vector field.
    const auto dot = field.rfind('.');
    // For position.y the dot is at 8 and the length is 10, so exactly one letter follows; base
    // becomes position and y gives index 1. A colour is read by the same letters, w being its
    // fourth number.
    if (!fields.contains(field) && dot != std::string::npos && dot + 2 == field.size()) {
        const std::string base = field.substr(0, dot);
        const size_t index = std::string("xyzw").find(field.back());
        // An index beyond the array, such as z of a two-number vector, falls through to the error
        // below.
        if (index != std::string::npos && fields.contains(base) && fields.at(base).is_array() &&
            index < fields.at(base).size())
            return fields.at(base).at(index);
    }
    if (!fields.contains(field)) throw BadLine("'" + target + "': no public field '" + field + "'");
    return fields.at(field);
}
}  // namespace

// Splits at blanks outside double quotes and leaves the quotes in the words, so later steps can
// still tell quoted text. `set Label.text "x y"` gives three words, the last with both quotes. A
// carriage return counts as a blank, so lines ending in CR LF work.
std::vector<std::string> splitWords(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    std::string cur;
    bool inQuote = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuote = !inQuote;
            have = true;
            cur += c;
        } else if (!inQuote && (c == ' ' || c == '\t' || c == '\r')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    // The words are still returned here, so the caller has to look at `error` before using them.
    if (inQuote) error = "unclosed double quote";
    if (have) out.push_back(cur);
    return out;
}

nlohmann::json parseValue(const std::string& text) {
    // Checked before parsing, so that too deep a value is an error and is not taken for plain text
    // below.
    if (jsonNestingDepth(text) > kMaxJsonNesting)
        throw BadLine("the value is nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    // Text that is not JSON stands for itself: 3 is a number, "3" in quotes a string, and hello
    // the string hello.
    if (auto j = parseJsonBounded(text)) return *j;
    return text;
}

// Decides `expect`. Numbers are compared with a tolerance, arrays element by element, and other
// pairs by JSON equality; an operator that the branches do not know throws.
bool compare(const nlohmann::json& seen, const std::string& op, const nlohmann::json& expected) {
    if (op == "contains") {
        if (seen.is_string() && expected.is_string())
            return seen.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
        if (seen.is_array()) {
            for (auto& e : seen)
                if (compare(e, "==", expected)) return true;
            return false;
        }
        if (seen.is_object() && expected.is_string()) return seen.contains(expected.get<std::string>());
        return false;
    }
    if (seen.is_number() && expected.is_number()) {
        double a = seen.get<double>(), b = expected.get<double>();
        // The tolerance is 1e-4 up to an expected size of 1 and grows with it beyond that:
        // expecting 200 allows 0.02.
        double tol = 1e-4 * std::max(1.0, std::fabs(b));
        if (op == "==") return std::fabs(a - b) <= tol;
        if (op == "!=") return std::fabs(a - b) > tol;
        // Strict comparisons must clear the tolerance, and <= and >= include it, so a value that
        // counts as equal is neither less nor greater.
        if (op == "<") return a < b - tol;
        if (op == "<=") return a <= b + tol;
        if (op == ">") return a > b + tol;
        if (op == ">=") return a >= b - tol;
    } else if (seen.is_array() && expected.is_array() && (op == "==" || op == "!=")) {
        bool same = seen.size() == expected.size();
        // `same` in the condition stops at the first difference and also keeps arrays of unequal
        // length from being indexed.
        for (size_t i = 0; same && i < seen.size(); ++i) same = compare(seen[i], "==", expected[i]);
        return op == "==" ? same : !same;
    } else {
        if (op == "==") return seen == expected;
        if (op == "!=") return seen != expected;
        if (seen.is_string() && expected.is_string()) {
            auto a = seen.get<std::string>(), b = expected.get<std::string>();
            if (op == "<") return a < b;
            if (op == "<=") return a <= b;
            if (op == ">") return a > b;
            if (op == ">=") return a >= b;
        }
        // Ordering values of unlike kinds is false and not an error, so such an `expect` fails
        // with both values shown instead of being reported as a bad line.
        if (op == "<" || op == "<=" || op == ">" || op == ">=") return false;
    }
    throw BadLine("unknown comparison '" + op + "' (use == != < <= > >= contains)");
}

ScriptRunner::ScriptRunner(World& world, ScriptedInputSource& input, float frameSeconds, std::ostream& out,
                           std::ostream& err)
    : world_(world), input_(input), dt_(frameSeconds), out_(out), err_(err) {
    logCursor_ = log::endCursor();
}

// Built-in commands are matched first, so an added one cannot replace them; of two with the same
// name, the one added first runs.
void ScriptRunner::addCommand(const std::string& name, Command cmd) { extra_.emplace_back(name, std::move(cmd)); }

std::string ScriptRunner::where(int line) const { return name_ + ":" + std::to_string(line) + ": "; }

// Advances one step, through the driver if one is set and otherwise by a world tick of dt_. After
// a stop code is set it returns at once, so loops that still call it run out without moving the
// game.
void ScriptRunner::frame() {
    if (stopCode_) return;
    if (driver_)
        lastFrameSeconds_ = driver_();
    else
        world_.tick(dt_);
    if (frameHook_) frameHook_();
}

void ScriptRunner::advanceSeconds(float seconds) {
    if (driver_) {
        // Frames at the driver's pace until the time has passed.
        double passed = 0;
        // The 1e-4 slack absorbs rounding in the sum: when frames add up to 0.99995 of 1 second,
        // no further frame is run.
        while (passed + 1e-4 < seconds && !stopCode_) {
            frame();
            passed += lastFrameSeconds_;
        }
        return;
    }
    const int64_t n = framesCovering(seconds, dt_);
    for (int64_t i = 0; i < n; ++i) frame();
}

int ScriptRunner::run(std::istream& script, const std::string& name) {
    name_ = name;
    std::string line;
    int n = 0;
    while (std::getline(script, line)) {
        ++n;
        // A code from the line itself comes before stopCode_, which covers a stop that was set
        // while the line was running.
        if (auto code = runLine(line, n)) return *code;
        if (stopCode_) return *stopCode_;
    }
    return kExitOk;
}

// Tries the forms in a fixed order: prefs, time, a registered component type when there is neither
// ':' nor '/', and last an object path. The first that fits wins, so the bare target `time` means
// the clock even if an object has that name.
nlohmann::json ScriptRunner::resolve(const std::string& target) {
    if (target == "prefs") {
        nlohmann::json j = nlohmann::json::object();
        for (auto& e : prefs().all()) j[e.key] = typedPref(e);
        return j;
    }
    if (target.rfind("prefs.", 0) == 0) {
        auto e = prefs().find(target.substr(6));
        // A missing preference is null and not an error, so a script can test for it with `expect
        // prefs.KEY == null`.
        return e ? typedPref(*e) : nlohmann::json(nullptr);
    }
    if (target == "time" || target.rfind("time.", 0) == 0) {
        auto& t = world_.timeState();
        nlohmann::json j = {{"time", number(t.time)},
                            {"frame", t.frameCount},
                            {"timeScale", number(t.timeScale)},
                            {"deltaTime", number(t.deltaTime)}};
        if (target == "time") return j;
        return pickField(j, target.substr(5), target);
    }
    // Object path, optionally ":Component.field".
    std::string path = target, compPart;
    if (auto colon = target.find(':'); colon != std::string::npos) {
        path = target.substr(0, colon);
        compPart = target.substr(colon + 1);
    } else if (target.find('/') == std::string::npos) {
        // "Type.field" or "Type" names a component with a registered instance.
        std::string type = target.substr(0, target.find('.'));
        // Without a registered instance the target falls through to the path search, so a bare
        // object name still resolves.
        if (Component* c = world_.findComponentByTypeName(type)) {
            auto fields = componentToJson(*c);
            if (target.find('.') == std::string::npos) return fields;
            return pickField(fields, target.substr(type.size() + 1), target);
        }
    }
    GameObject* obj = findPath(world_, path);
    if (!obj) throw BadLine("'" + target + "': no active object at path '" + path + "'");
    if (compPart.empty()) return objectToJson(*obj);
    std::string type = compPart.substr(0, compPart.find('.'));
    // A component of this name comes first; screenRect and the object's own fields are tried only
    // if there is none.
    Component* c = obj->getComponentByTypeName(type);
    // "PATH:screenRect": where a user-interface element is on the screen, in pixels from the
    // bottom-left (for tools that press it from outside, such as the browser tests).
    if (!c && type == "screenRect") {
        auto* rt = obj->getComponent<RectTransform>();
        if (!rt) throw BadLine("'" + target + "': '" + path + "' is not a user-interface element (no RectTransform)");
        const Rect r = rt->screenRect();
        nlohmann::json rect = {{"x", number(r.x)}, {"y", number(r.y)}, {"width", number(r.width)}, {"height", number(r.height)}};
        return compPart == type ? rect : pickField(rect, compPart.substr(type.size() + 1), target);
    }
    // "PATH:eulerAngles", "PATH:position.y", ...: a field of the object itself.
    if (!c && type != "components") {
        // The whole of compPart is passed on, since `type` is itself a field here: position.y is
        // looked up in the object's own JSON.
        nlohmann::json own = objectToJson(*obj);
        if (own.contains(type)) return pickField(own, compPart, target);
    }
    if (!c) throw BadLine("'" + target + "': object '" + path + "' has no component " + type);
    auto fields = componentToJson(*c);
    if (compPart.find('.') == std::string::npos) return fields;
    return pickField(fields, compPart.substr(type.size() + 1), target);
}

// Returns nothing when the script may go on and an exit code when it must end. Standard exceptions
// from a command are caught inside, so the caller gets a code and the message is already on err_.
std::optional<int> ScriptRunner::runLine(const std::string& rawLine, int lineNo) {
    std::string line = rawLine;
    // The first '#' found here may be quoted, so this only decides whether to scan; the scan cuts
    // at the first one outside quotes.
    if (auto hash = line.find('#'); hash != std::string::npos) {
        // A '#' inside double quotes is text, not a comment.
        bool inQuote = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') inQuote = !inQuote;
            if (line[i] == '#' && !inQuote) {
                line.resize(i);
                break;
            }
        }
    }
    std::string splitError;
    auto w = splitWords(line, splitError);
    if (!splitError.empty()) {
        err_ << where(lineNo) << splitError << "\n";
        return kExitBadInput;
    }
    if (w.empty()) return std::nullopt;
    const std::string& cmd = w[0];
    try {
        if (cmd == "wait") {
            needArgs(w, 1, "wait SECONDS");
            advanceSeconds(parseNumber(w[1], "SECONDS", 0, kMaxRunSeconds));
        } else if (cmd == "frames") {
            needArgs(w, 1, "frames N");
            int n = parseCount(w[1], "N");
            for (int i = 0; i < n; ++i) frame();
        } else if (cmd == "pointer") {
            if (w.size() != 4 || (w[1] != "down" && w[1] != "move" && w[1] != "up"))
                throw BadLine("usage: pointer down|move|up X Y");
            Vec2 p{parseNumber(w[2], "X"), parseNumber(w[3], "Y")};
            // These change the input alone; the world moves on only when a later command runs
            // frames.
            if (w[1] == "down") input_.press(p);
            if (w[1] == "move") input_.move(p);
            if (w[1] == "up") input_.release(p);
        } else if (cmd == "finger") {
            if (w.size() != 5 || (w[2] != "down" && w[2] != "move" && w[2] != "up"))
                throw BadLine("usage: finger ID down|move|up X Y");
            const int id = parseCount(w[1], "ID");
            // parseCount() has already refused negative numbers, but its own upper limit is
            // kMaxFrameCount, so the limit for fingers is checked here.
            if (id > 9) throw BadLine("finger ID must be 0..9, got '" + w[1] + "'");
            Vec2 p{parseNumber(w[3], "X"), parseNumber(w[4], "Y")};
            if (w[2] == "down") input_.fingerDown(id, p);
            if (w[2] == "move") input_.fingerMove(id, p);
            if (w[2] == "up") input_.fingerUp(id);
        } else if (cmd == "rightbutton") {
            if (w.size() != 4 || (w[1] != "down" && w[1] != "move" && w[1] != "up"))
                throw BadLine("usage: rightbutton down|move|up X Y");
            // `move` counts as held, like `down`; only `up` lets go.
            input_.state.secondaryDown = w[1] != "up";
            input_.state.secondaryPosition = {parseNumber(w[2], "X"), parseNumber(w[3], "Y")};
        } else if (cmd == "wheel") {
            needArgs(w, 2, "wheel DX DY");
            // Added, not assigned, so several `wheel` lines before a frame build up.
            input_.state.wheel += Vec2{parseNumber(w[1], "DX"), parseNumber(w[2], "DY")};
        } else if (cmd == "tap") {
            needArgs(w, 2, "tap X Y");
            Vec2 p{parseNumber(w[1], "X"), parseNumber(w[2], "Y")};
            input_.press(p);
            // One frame runs with the pointer down and one after the release; without this first
            // one, press and release would fall into the same frame.
            frame();
            input_.release(p);
            frame();
        } else if (cmd == "swipe") {
            needArgs(w, 5, "swipe X1 Y1 X2 Y2 SECONDS");
            Vec2 a{parseNumber(w[1], "X1"), parseNumber(w[2], "Y1")};
            Vec2 b{parseNumber(w[3], "X2"), parseNumber(w[4], "Y2")};
            float s = parseNumber(w[5], "SECONDS", 0, kMaxRunSeconds);
            // At least one step, so that a swipe of 0 seconds still reaches its end point and the
            // division below is never by zero.
            const int64_t steps = std::max<int64_t>(1, framesCovering(s, dt_));
            input_.press(a);
            frame();
            for (int64_t i = 1; i <= steps; ++i) {
                // With 4 steps from x = 0 to x = 100 the pointer visits 25, 50, 75 and 100, so it
                // is at the end point for a frame before the release.
                input_.move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
                frame();
            }
            input_.release(b);
            frame();
        } else if (cmd == "click") {
            needArgs(w, 1, "click PATH");
            w[1] = unquote(w[1]);
            GameObject* obj = findPath(world_, w[1]);
            if (!obj) throw BadLine("click: no active object at path '" + w[1] + "'");
            auto* rt = obj->getComponent<RectTransform>();
            if (!rt) throw BadLine("click: '" + w[1] + "' is not a user-interface element (no RectTransform)");
            // Taken once before the frames, so press and release hit the same point even if the
            // element moves in between.
            Vec2 c = rt->screenRect().center();
            input_.press(c);
            frame();
            input_.release(c);
            frame();
        } else if (cmd == "screen") {
            needArgs(w, 2, "screen W H");
            // Both sides are parsed before either is stored, so a bad H leaves the old size whole.
            int sw = parseCount(w[1], "W", 1, kMaxScreenSide), sh = parseCount(w[2], "H", 1, kMaxScreenSide);
            input_.state.screenWidth = sw;
            input_.state.screenHeight = sh;
        } else if (cmd == "safearea") {
            needArgs(w, 4, "safearea X Y W H");
            input_.state.hasSafeArea = true;
            input_.state.safeArea = {parseNumber(w[1], "X"), parseNumber(w[2], "Y"), parseNumber(w[3], "W"),
                                     parseNumber(w[4], "H")};
        } else if (cmd == "orientation") {
            needArgs(w, 1, "orientation NAME");
            DeviceOrientation o;
            if (!parseOrientation(w[1], o))
                throw BadLine("unknown orientation '" + w[1] +
                              "' (Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown, "
                              "Unknown)");
            input_.state.orientation = o;
        } else if (cmd == "language") {
            needArgs(w, 1, "language NAME");
            auto l = parseSystemLanguage(w[1]);
            if (!l) throw BadLine("unknown system language '" + w[1] + "'");
            world_.services().setSystemLanguage(*l);
        } else if (cmd == "get") {
            needArgs(w, 1, "get TARGET");
            out_ << printJson(resolve(unquote(w[1]))) << "\n";
        } else if (cmd == "expect") {
            if (w.size() < 4) throw BadLine("usage: expect TARGET OP VALUE");
            std::string valueText = w[3];
            // The words are joined again with single spaces, so [1, 2] may be written with a
            // blank; a run of blanks outside quotes shrinks to one.
            for (size_t i = 4; i < w.size(); ++i) valueText += " " + w[i];
            nlohmann::json seen = resolve(unquote(w[1]));
            nlohmann::json expected = parseValue(valueText);
            if (!compare(seen, w[2], expected)) {
                err_ << where(lineNo) << "expect failed: " << shown(w[1]) << " " << shown(w[2]) << " "
                     << printJson(expected, 200) << " (seen " << printJson(seen, 200) << ")\n";
                return kExitExpectFailed;
            }
        } else if (cmd == "call") {
            if (w.size() < 2) throw BadLine("usage: call TARGET [ARGS]");
            std::string target = unquote(w[1]), path;
            // The path is cut off first, so a dot inside an object name cannot be taken for the
            // one between type and operation.
            if (auto colon = target.find(':'); colon != std::string::npos) {
                path = target.substr(0, colon);
                target = target.substr(colon + 1);
            }
            auto dot = target.find('.');
            if (dot == std::string::npos) throw BadLine("call: TARGET must be Type.Operation");
            std::string type = target.substr(0, dot), op = target.substr(dot + 1);
            const console::Operation* fn = console::find(type, op);
            if (!fn) throw BadLine("call: '" + type + "." + op + "' is not an exposed operation");
            Component* c = targetComponent(world_, path, type, "call");
            console::Args args(w.begin() + 2, w.end());
            // Here just one outer pair of quotes goes, so "a b" arrives as the single argument a b
            // and inner quotes survive.
            for (auto& a : args)
                if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
            nlohmann::json result;
            try {
                result = (*fn)(*c, args);
            } catch (const console::ArgumentError& e) {
                throw BadLine("call " + type + "." + op + ": " + e.what());
            }
            out_ << printJson(result) << "\n";
        } else if (cmd == "count") {
            needArgs(w, 1, "count PATH | count PATH:Type | count :Type");
            std::string target = unquote(w[1]), type;
            if (auto colon = target.find(':'); colon != std::string::npos) {
                type = target.substr(colon + 1);
                target.resize(colon);
                if (type.empty()) throw BadLine("count: name a component type after ':'");
            }
            GameObject* obj = nullptr;
            if (!target.empty()) {
                obj = findPath(world_, target);
                if (!obj) throw BadLine("count: no active object at path '" + target + "' (use :Type to count a component type)");
            }
            int n = 0;
            // With a type the whole subtree is counted, without one just the direct children that
            // are active.
            if (!type.empty()) {
                n = countCarrying(world_, obj, type);
            } else {
                for (Transform* ch : obj->transform().children()) n += live(ch->gameObject()) ? 1 : 0;
            }
            out_ << n << "\n";
        } else if (cmd == "set") {
            if (w.size() < 3) throw BadLine("usage: set Type.field VALUE | set PATH:Type.field VALUE");
            std::string target = unquote(w[1]), path;
            std::string valueText = w[2];
            for (size_t i = 3; i < w.size(); ++i) valueText += " " + w[i];
            if (auto colon = target.find(':'); colon != std::string::npos) {
                path = target.substr(0, colon);
                target = target.substr(colon + 1);
            }
            auto dot = target.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
                throw BadLine("set: TARGET must be Type.field");
            std::string type = target.substr(0, dot), field = target.substr(dot + 1);
            Component* c = targetComponent(world_, path, type, "set");
            // setField() hands back trouble as text, so it is turned into a BadLine here to end
            // the script like other errors.
            if (std::string e = setField(*c, field, valueText); !e.empty()) throw BadLine("set " + type + ": " + e);
        } else if (cmd == "log") {
            needArgs(w, 0, "log");
            for (auto& l : log::linesSince(logCursor_)) out_ << l << "\n";
        } else if (cmd == "quit") {
            needArgs(w, 0, "quit");
            // run() gives kExitOk both here and at the end of the script; quit_ tells the two
            // apart.
            quit_ = true;
            return kExitOk;
        } else {
            for (auto& [name, fn] : extra_)
                if (name == cmd) {
                    std::string error;
                    // The command gets its words without its own name but with any quotes still in
                    // them.
                    if (!fn(std::vector<std::string>(w.begin() + 1, w.end()), error)) throw BadLine(error);
                    out_.flush();
                    return std::nullopt;
                }
            throw BadLine("unknown command '" + cmd + "'");
        }
    } catch (const BadLine& e) {
        // The order of the handlers matters: BadLine is itself a std::exception, so the general
        // handler has to come last. Messages can quote raw script bytes, hence the conversion to
        // valid UTF-8.
        err_ << where(lineNo) << toValidUtf8(e.what()) << "\n";
        return kExitBadInput;
    } catch (const CommandFailed& e) {
        // A command can throw CommandFailed to end the run with kExitRunFailed, which sets it
        // apart from a mistake in the line.
        err_ << where(lineNo) << toValidUtf8(e.what()) << "\n";
        return kExitRunFailed;
    } catch (const std::exception& e) {
        // Nothing a script line holds may abort the run; the line is reported like any bad line.
        err_ << where(lineNo) << "cannot be run: " << toValidUtf8(e.what()) << "\n";
        return kExitBadInput;
    }
    // Flushed line by line, so a program reading the output gets it before the next line runs.
    out_.flush();
    return std::nullopt;
}

}  // namespace engine::automation
