// Starts the URL opener with posix_spawnp and reaps it from a detached thread; in the browser the
// page opens the address in a new tab instead.
#include "engine/app/url_opener.hpp"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "engine/app/log.hpp"

#if defined(__EMSCRIPTEN__)
// A new tab with no way back into the game's page ("noopener": window.open then answers null,
// opened or not, so there is nothing to report).
EM_JS(void, bs_open_in_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
#else
extern char** environ;
#endif

namespace engine {
namespace {

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may appear in a log line: control bytes escaped, long ones cut.
std::string printable(std::string_view url) {
    constexpr std::size_t kMaxShown = 200;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : url.substr(0, kMaxShown)) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kMaxShown) out += "...";
    return out;
}

#if !defined(__EMSCRIPTEN__)
std::string openerProgram() {
    const char* chosen = std::getenv(kUrlOpenerEnv);
    return (chosen && *chosen) ? chosen : "xdg-open";
}

// Waits for the opener in the background; the game never blocks on a browser starting up.
void reapLater(pid_t pid, const std::string& program) {
    auto reap = [pid, program] {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log::warn("URL opener '" + program + "' exited with status " +
                      std::to_string(WEXITSTATUS(status)) +
                      "; check that a default web browser is configured");
    };
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        // No thread to spare: wait here instead of leaving a zombie. xdg-open hands the address
        // to the browser and returns, so this is short in practice.
        reap();
    }
}

// Spawn attributes that detach the opener from the game's signal set-up: an empty signal mask,
// default SIGPIPE/SIGCHLD, and its own process group so Ctrl-C on the game leaves the browser be.
struct SpawnSetup {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;

    SpawnSetup() {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETPGROUP);
        // The opener must neither read the game's stdin nor write into its stdout, which the
        // automation may be reading; its stderr stays, for diagnostics.
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};
#endif

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithIgnoreCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithIgnoreCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty()) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::warn("refusing to open '" + printable(url) +
                  "': only http:// and https:// addresses without control characters are opened");
        return false;
    }
#if defined(__EMSCRIPTEN__)
    bs_open_in_tab(url.c_str());
    return true;
#else
    std::string program = openerProgram();
    std::string argument = url;  // argv wants mutable strings
    char* argv[] = {program.data(), argument.data(), nullptr};

    SpawnSetup setup;
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv, environ);
    if (rc != 0) {
        log::warn("could not start URL opener '" + program + "' for '" + printable(url) +
                  "': " + std::generic_category().message(rc) + "; install xdg-utils or set " +
                  kUrlOpenerEnv + " to a program that opens web addresses");
        return false;
    }
    reapLater(pid, program);
    return true;
#endif
}

}  // namespace engine
