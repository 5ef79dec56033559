// Spawns the game executable with its standard streams captured in files.
#include "tests/support/run_game.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {
// A file that cannot be opened yields an empty string, not an error.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
}  // namespace

TempFolder::TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bonesiege-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> GameRun::lines() const {
    std::vector<std::string> out;
    // The local vector hides the member of the same name, hence this->out. Text of "a\nb\n" gives
    // two lines with no empty third, and empty output gives none.
    std::stringstream ss(this->out);
    std::string l;
    while (std::getline(ss, l)) out.push_back(l);
    return out;
}

namespace {
// Starts the executable with its streams in files of `folder`.
pid_t spawnGame(const std::string& folder, const std::vector<std::string>& args, const std::string& stdinText) {
    std::string inPath = folder + "/stdin", outPath = folder + "/stdout", errPath = folder + "/stderr";
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed to disk
    // before the child opens the file.
    std::ofstream(inPath) << stdinText;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, inPath.c_str(), O_RDONLY, 0);
    // Files are used where pipes could block: the parent reads nothing until the game has exited,
    // and a full pipe would leave both waiting for each other.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{BONESIEGE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so that vector must not change between here and the
    // spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, BONESIEGE_EXE, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " BONESIEGE_EXE);
    return pid;
}

GameRun collectGame(const std::string& folder, pid_t pid) {
    GameRun run;
    int status = 0;
    // Waiting comes before reading, so both files hold everything the game wrote.
    waitpid(pid, &status, 0);
    // Follows the shell's convention: a normal exit keeps its code, while death by a signal gives
    // 128 plus its number, so SIGKILL (9) becomes 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(folder + "/stdout");
    run.err = slurp(folder + "/stderr");
    return run;
}

// runGame's arguments: headless, the script, a fresh preference file unless the flags name one.
std::vector<std::string> scriptArgs(const std::string& scriptPath, const std::string& prefsPath,
                                    const std::vector<std::string>& flags) {
    std::vector<std::string> args{"--headless", "--script", scriptPath};
    bool hasPrefs = false;
    // Only an argument that is exactly "--prefs" counts; a joined form such as "--prefs=FILE"
    // would still get the default added.
    for (auto& f : flags) hasPrefs = hasPrefs || f == "--prefs";
    if (!hasPrefs) {
        args.push_back("--prefs");
        args.push_back(prefsPath);
    }
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
}
}  // namespace

GameRun runGameArgs(const std::vector<std::string>& args, const std::string& stdinText) {
    TempFolder tmp;
    // The inner call starts the game and the outer one waits for it and reads its files, all
    // before tmp goes out of scope and deletes the folder.
    return collectGame(tmp.path(), spawnGame(tmp.path(), args, stdinText));
}

StartedGame::StartedGame(const std::string& script, const std::vector<std::string>& flags) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bonesiege-game-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    // The folder belongs to the object and not to a local TempFolder, because the running game
    // needs it after the constructor returns.
    folder_ = tmpl;
    std::ofstream(folder_ + "/script.txt") << script;
    pid_ = spawnGame(folder_, scriptArgs(folder_ + "/script.txt", folder_ + "/prefs.sqlite3", flags), "");
}

StartedGame::~StartedGame() {
    // pid_ is positive only while the game has not been collected. Killing and reaping it first
    // means it no longer writes into the folder being removed.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

GameRun StartedGame::wait() {
    GameRun r = collectGame(folder_, pid_);
    // The id is already reaped and the system may reuse it, so it is cleared to keep the
    // destructor from killing an unrelated process.
    pid_ = -1;
    return r;
}

GameRun runGame(const std::string& script, const std::vector<std::string>& flags) {
    TempFolder tmp;
    std::string scriptPath = tmp.file("script.txt");
    std::ofstream(scriptPath) << script;
    GameRun r = runGameArgs(scriptArgs(scriptPath, tmp.file("prefs.sqlite3"), flags));
    // Messages name the script by its path; tests compare against "script.txt".
    for (std::string* s : {&r.out, &r.err}) {
        // Repeats until no full path is left; it ends because the replacement text does not
        // contain that path.
        size_t pos;
        while ((pos = s->find(scriptPath)) != std::string::npos) s->replace(pos, scriptPath.size(), "script.txt");
    }
    return r;
}

}  // namespace testing_support
