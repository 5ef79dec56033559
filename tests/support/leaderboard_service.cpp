// The in-process leaderboard service's start and stop.
#include "tests/support/leaderboard_service.hpp"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

LeaderboardService::LeaderboardService() = default;

LeaderboardService::~LeaderboardService() { stop(); }

int LeaderboardService::start(int port) {
    // Ending an earlier run first lets a second start() act as a restart, because assigning to a
    // std::thread that is still joinable would terminate the process.
    stop();
    leaderboard::ServiceConfig c;
    c.listenPort = port;
    c.redisPort = redis_.port();
    c.threads = 2;
    c.logRequests = false;
    service_ = std::make_unique<leaderboard::Service>(c, log_);
    // Binding happens here, before the thread exists, so port_ is set before serving begins and a
    // failure is thrown to the caller.
    port_ = service_->bind();
    if (port_ <= 0) throw std::runtime_error("the leaderboard service cannot bind port " + std::to_string(port));
    serving_ = std::thread([this] { service_->serve(); });
    httplib::Client probe("127.0.0.1", port_);
    // Each failed probe sleeps 5 ms, so 200 of them add up to about one second; a response of any
    // HTTP status ends the loop.
    for (int i = 0; i < 200 && !probe.Get("/healthz"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return port_;
}

void LeaderboardService::stop() {
    // The order matters: the serving thread uses service_, so the object may be destroyed only
    // after that thread has been joined.
    if (service_) service_->stop();
    if (serving_.joinable()) serving_.join();
    service_.reset();
}

std::vector<std::string> LeaderboardService::keys(const std::string& pattern) {
    // Made on first use and untouched by stop(), so keys can still be read during an outage of the
    // service.
    if (!pool_) pool_ = std::make_unique<leaderboard::RedisPool>("127.0.0.1", redis_.port(), 1);
    std::vector<std::string> out;
    for (const leaderboard::RedisReply& r : pool_->command({"KEYS", pattern}).elements) out.push_back(r.text);
    return out;
}

int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    if (port == 0) throw std::runtime_error("no free loopback port");
    return port;
}

}  // namespace testing_support
