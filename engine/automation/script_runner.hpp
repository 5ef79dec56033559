// The automation script: one command a line, run against a world frame by frame.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class ScriptedInputSource;

namespace automation {

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitBadInput = 2;
// The run could not do what was asked of it (a screenshot not written, no window).
inline constexpr int kExitRunFailed = 3;

// Thrown by an added command whose work failed (not a bad line): the run stops with kExitRunFailed.
struct CommandFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptRunner {
public:
    ScriptRunner(World& world, ScriptedInputSource& input, float frameSeconds, std::ostream& out, std::ostream& err);

    // Runs every line; returns an exit code above. `name` is used in messages ("file:line: ...").
    int run(std::istream& script, const std::string& name);
    // Runs one line; returns nullopt to go on, or the exit code to stop with.
    std::optional<int> runLine(const std::string& line, int lineNumber);

    // Advances one frame of the fixed real delta.
    void frame();
    // Resolves a target to JSON; throws std::runtime_error with a message on a bad target.
    nlohmann::json resolve(const std::string& target);

    // Extra commands the app adds (for example `screenshot FILE`); return false for a bad line.
    using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
    void addCommand(const std::string& name, Command cmd);
    // Called after every frame the script advances.
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    // Replaces the fixed-delta tick: the driver runs one frame at its own pace (a window's clock) and
    // returns the real seconds it took; `wait` then adds those up.
    void setFrameDriver(std::function<float()> driver) { driver_ = std::move(driver); }
    // Ends the run after the current line with `exitCode` (the window was closed, say); later frames
    // of that line are skipped.
    void stop(int exitCode) { stopCode_ = exitCode; }
    // True once a `quit` line ran.
    bool quitRequested() const { return quit_; }

private:
    void advanceSeconds(float seconds);
    std::string where(int line) const;

    World& world_;
    ScriptedInputSource& input_;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
    std::string name_ = "script";
    uint64_t logCursor_ = 0;
    std::vector<std::pair<std::string, Command>> extra_;
    std::function<void()> frameHook_;
    std::function<float()> driver_;
    std::optional<int> stopCode_;
    float lastFrameSeconds_ = 0;
    bool quit_ = false;
};

// Compares a seen value with an expected one: == != < <= > >= contains. Throws on an unknown op.
bool compare(const nlohmann::json& seen, const std::string& op, const nlohmann::json& expected);
// Parses a script value: JSON where it parses as JSON, else the text as a string.
nlohmann::json parseValue(const std::string& text);
// Splits a line into words; double quotes group words and stay on the word (a quoted value is a string).
std::vector<std::string> splitWords(const std::string& line, std::string& error);

}  // namespace automation
}  // namespace engine
