// A leaderboard service on a private Redis, in the test's own process, for the game's client tests.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/leaderboard/redis_client.hpp"
#include "services/leaderboard/service.hpp"
#include "tests/support/redis_server.hpp"

namespace testing_support {

class LeaderboardService {
public:
    // Starts Redis; the service itself starts with start().
    LeaderboardService();
    ~LeaderboardService();
    LeaderboardService(const LeaderboardService&) = delete;
    LeaderboardService& operator=(const LeaderboardService&) = delete;

    // Serves on `port` (0: a free one, kept for later starts); the port.
    int start(int port = 0);
    // Stops serving (an outage); start(port()) brings it back on the same port.
    void stop();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Stops Redis for good: the service stays up and answers that its store is unreachable.
    void killRedis() { redis_.kill(); }
    // Straight to the board's store, for checks the service does not answer.
    std::vector<std::string> keys(const std::string& pattern);

private:
    RedisServer redis_;
    std::ostringstream log_;  // written by the service's threads; not read while it serves
    std::unique_ptr<leaderboard::Service> service_;
    std::thread serving_;
    int port_ = 0;
    std::unique_ptr<leaderboard::RedisPool> pool_;
};

// A loopback port nothing listens on (bound once, then let go).
int freeLoopbackPort();

}  // namespace testing_support
