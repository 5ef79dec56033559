// Runs the real bonesiege executable headless with a script and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct GameRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    std::vector<std::string> lines() const;  // stdout split into lines
};

// Writes `script` to a temporary file and runs `bonesiege --headless --script FILE` plus `flags`.
// A fresh preference file in a temporary folder is used unless flags name --prefs.
GameRun runGame(const std::string& script, const std::vector<std::string>& flags = {});
// Runs the executable with exactly these arguments.
GameRun runGameArgs(const std::vector<std::string>& args, const std::string& stdinText = "");

// A game started like runGame that runs on while the test works; wait() collects it. A game still
// running when the object goes is killed.
class StartedGame {
public:
    StartedGame(const std::string& script, const std::vector<std::string>& flags = {});
    ~StartedGame();
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;
    int pid() const { return pid_; }
    GameRun wait();

private:
    std::string folder_;
    int pid_ = -1;
};

// A temporary folder removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testing_support
