// The leaderboard's HTTP/JSON service: register, report (signed), top, standing, around, health.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace leaderboard {

struct ServiceConfig {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8421;  // 0 picks a free port
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string board = "survival";
    int reportsPerMinute = 30;        // per player
    int registrationsPerMinute = 20;  // per remote address
    int clockSkewSeconds = 300;       // how far a signature's timestamp may be from the server's clock
    int threads = 8;
    bool logRequests = true;          // one JSON line per request on the log stream
};

class Service {
public:
    // `now` gives Unix seconds (tests move it); `log` takes the request lines.
    Service(ServiceConfig config, std::ostream& log, std::function<int64_t()> now = {});
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds the listening socket; the port (useful with port 0), or -1 when it cannot bind.
    int bind();
    // Serves until stop(); false when it could not serve.
    bool serve();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Checks on what players send, shared by the service and its tests.
bool validPlayerName(const std::string& name);   // 1 to 24 characters of valid UTF-8, no control characters
bool validReportId(const std::string& id);       // 8 to 64 of [A-Za-z0-9_-]
bool validNonce(const std::string& nonce);       // 16 to 64 lower-case hex digits
bool validPlayerId(const std::string& id);       // "p" and 1 to 18 digits

}  // namespace leaderboard
