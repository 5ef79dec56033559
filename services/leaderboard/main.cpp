// bonesiege-leaderboard: the shared leaderboard service. Flags override the environment.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "services/leaderboard/redis_client.hpp"
#include "services/leaderboard/service.hpp"

namespace {

// Signal handlers take no context, so the lambdas in main reach the service through this pointer;
// it is null whenever there is nothing to stop.
leaderboard::Service* running = nullptr;

const char* kUsage =
    "Usage: bonesiege-leaderboard [OPTION]...\n"
    "Serves the Bone Siege leaderboard over HTTP/JSON, its state in Redis.\n"
    "\n"
    "  --listen HOST:PORT     address to serve on (default 127.0.0.1:8421; env BONESIEGE_LB_LISTEN)\n"
    "  --redis HOST:PORT      the Redis server (default 127.0.0.1:6379; env BONESIEGE_LB_REDIS)\n"
    "  --board ID             the board's id (default survival; env BONESIEGE_LB_BOARD)\n"
    "  --reports-per-minute N reports one player may send a minute (default 30)\n"
    "  --threads N            request threads (default 8)\n"
    "  --quiet                no line per request\n"
    "  --help                 this text\n"
    "\n"
    "Endpoints: POST /v1/players, POST /v1/boards/ID/scores (signed), GET /v1/boards/ID/top?n=,\n"
    "GET /v1/boards/ID/players/PID, GET /v1/boards/ID/players/PID/around?span=, GET /healthz.\n";

// A variable that is set but empty counts as unset and yields the fallback.
std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Leaves `host` and `port` untouched when the text is malformed.
bool setHostPort(const std::string& text, std::string& host, int& port) {
    auto hp = leaderboard::parseHostPort(text);
    if (!hp) return false;
    host = hp->first;
    port = hp->second;
    return true;
}

// Accepts 1 to 100000 and writes `out` only on success. stoi stops at the first non-digit, so
// "12x" gives used = 2 against a size of 3 and is refused; text with no number, or one too large
// for int, throws and ends up as false.
bool positive(const std::string& text, int& out) {
    try {
        size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used != text.size() || v <= 0 || v > 100000) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    leaderboard::ServiceConfig c;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The environment is read before the flags are parsed, so a flag simply overwrites its value.
    std::string listen = envOr("BONESIEGE_LB_LISTEN", "127.0.0.1:8421");
    std::string redis = envOr("BONESIEGE_LB_REDIS", "127.0.0.1:6379");
    c.board = envOr("BONESIEGE_LB_BOARD", "survival");
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it. With none left it
        // returns false, and the chain falls through to the bad-option branch. A number that
        // `positive` refuses ends there too: "--threads 0" reports '--threads', because `a` still
        // refers to the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--listen" && value(v)) {
            listen = v;
        } else if (a == "--redis" && value(v)) {
            redis = v;
        } else if (a == "--board" && value(v)) {
            c.board = v;
        } else if (a == "--reports-per-minute" && value(v) && positive(v, c.reportsPerMinute)) {
        } else if (a == "--threads" && value(v) && positive(v, c.threads)) {
        } else if (a == "--quiet") {
            c.logRequests = false;
        } else {
            std::cerr << "bonesiege-leaderboard: bad option '" << a << "' (see --help)\n";
            return 2;
        }
    }
    // Checked after the loop so that values from the environment go through the same test; the
    // message names the flag in either case. parseHostPort refuses port 0, so a fixed port is
    // needed here.
    if (!setHostPort(listen, c.listenHost, c.listenPort)) {
        std::cerr << "bonesiege-leaderboard: --listen needs HOST:PORT, got '" << listen << "'\n";
        return 2;
    }
    if (!setHostPort(redis, c.redisHost, c.redisPort)) {
        std::cerr << "bonesiege-leaderboard: --redis needs HOST:PORT, got '" << redis << "'\n";
        return 2;
    }
    // These are the characters and length that the board routes accept in a path; an id outside
    // them could not be reached by a request. The id also becomes part of the Redis keys, where
    // ':' is the separator.
    if (c.board.empty() || c.board.size() > 32 ||
        c.board.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos) {
        std::cerr << "bonesiege-leaderboard: --board needs 1 to 32 of A-Z a-z 0-9 _ -\n";
        return 2;
    }
    // Constructing the service opens no Redis connection, so the process starts even while Redis
    // is down, and /healthz then answers 503.
    leaderboard::Service service(c, std::cerr);
    // Binding comes before serving so that a taken address ends the process with status 1 before
    // the listening line is printed.
    const int port = service.bind();
    if (port < 0) {
        std::cerr << "bonesiege-leaderboard: cannot listen on " << listen << "\n";
        return 1;
    }
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // service.
    running = &service;
    std::signal(SIGINT, [](int) { if (running) running->stop(); });
    std::signal(SIGTERM, [](int) { if (running) running->stop(); });
    std::cerr << "{\"event\":\"listening\",\"address\":\"" << c.listenHost << ":" << port << "\",\"board\":\"" << c.board
              << "\",\"redis\":\"" << redis << "\"}\n";
    // Blocks until a handler calls stop or listening fails.
    const bool ok = service.serve();
    // Cleared while `service` still exists; its destructor runs when main returns, and a late
    // signal must not reach it after that.
    running = nullptr;
    return ok ? 0 : 1;
}
