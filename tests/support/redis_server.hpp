// A private redis-server on a free loopback port, in a temporary folder, for tests and benchmarks.
#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

class RedisServer {
public:
    // Starts redis-server (from PATH) and waits until it answers; throws std::runtime_error saying
    // what to install when it cannot.
    RedisServer();
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    int port() const { return port_; }
    // Stops the server now (for outage tests); the destructor does it otherwise.
    void kill();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

}  // namespace testing_support
