// Starting and stopping the test's own Xvfb; the server tells its display number through -displayfd.
#include "tests/support/xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testing_support {

bool XvfbServer::start(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "cannot make a pipe for Xvfb";
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        *why = "cannot fork to start Xvfb";
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            // Both output streams are discarded; the display number travels through the pipe's
            // write end, which stays open across exec.
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the closing pipe tells the parent at once.
        _exit(127);
    }
    // The parent must drop its own copy of the write end, or read() would never see end of file if
    // Xvfb died.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on to the newline; each wait lasts at most
    // 15 seconds.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        *why = "Xvfb did not start (install the xvfb package; scripts/setup lists it)";
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
    }
    // A reply of "99\n" has been trimmed to "99" by now and becomes ":99".
    display_ = ":" + number;
    return true;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace testing_support
