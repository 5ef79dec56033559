// Starting and stopping a throwaway Redis.
#include "tests/support/redis_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {
// A port the kernel has just handed out and released: free unless someone takes it in between.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // Binding to port 0 makes the kernel choose the port, and getsockname then writes the chosen
    // number back into the address.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(a.sin_port);
}

// Tells a ready Redis from a port that merely accepts connections: it sends an inline PING and
// wants a reply starting with '+', as in +PONG. An error reply starts with '-' and counts as not
// ready.
bool answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (ok) {
        const char ping[] = "PING\r\n";
        char buf[16] = {};
        // The size less one leaves out the string's terminating null, so six bytes are sent.
        ok = write(fd, ping, sizeof ping - 1) > 0 && read(fd, buf, sizeof buf) > 0 && buf[0] == '+';
    }
    if (fd >= 0) close(fd);
    return ok;
}
}  // namespace

RedisServer::RedisServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bs-redis-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer, which afterwards holds
    // the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // A negative pid_ means that no server has answered yet. Each of the three attempts asks for a
    // new port, since another process may take the last one before Redis binds it.
    for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
        port_ = freePort();
        const std::string port = std::to_string(port_);
        std::vector<std::string> args = {"redis-server", "--port", port, "--bind", "127.0.0.1", "--save", "",
                                         "--appendonly", "no", "--dir", dir_, "--loglevel", "warning"};
        // These pointers refer into the strings of args, so args must stay unchanged until the
        // spawn call is over.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // Its own chatter (start-up notes, kernel advice) stays out of the test's output.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "redis-server", &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0)
            throw std::runtime_error("cannot start redis-server: install Debian's redis-server (scripts/setup does)");
        // Up to 200 tries with 10 ms between them give each attempt roughly two seconds. The
        // process id reaches pid_ only after a good answer, so the constructor returns with a
        // server that is ready for clients.
        for (int i = 0; i < 200; ++i) {
            if (answers(port_)) {
                pid_ = pid;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // it exited: the port was taken, try another
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ < 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (pid_ < 0) throw std::runtime_error("redis-server did not start on a loopback port");
}

void RedisServer::kill() {
    // Makes a second call harmless, so the destructor can run after a test has already killed the
    // server.
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    // Reaping the child leaves no zombie behind, and once this returns the process is gone.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

RedisServer::~RedisServer() {
    // The server has to be dead before its working folder is removed. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    kill();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testing_support
