// The client's side of the shared leaderboard service: its address, and one kept-alive connection
// that registers a player, sends signed reports and reads the board. Blocking calls with bounded
// timeouts, meant for the client's network thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamesvc {

// Where the service listens. Plain http only to this machine (a player's secret comes back in the
// registration's answer, so it must not cross a network in the clear); https anywhere.
struct ServiceAddress {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string text() const;  // "http://127.0.0.1:8421"
};
// Parses "http://HOST:PORT" or "https://HOST[:PORT]" (a trailing "/" allowed); nullopt with the
// reason in *error.
std::optional<ServiceAddress> parseServiceAddress(std::string_view url, std::string* error);

// A player registered with the service. The secret signs reports and never leaves the device.
struct ServiceAccount {
    std::string id;
    std::string secret;
    std::string name;  // the name it was registered under
    bool operator==(const ServiceAccount&) const = default;
};

// A line of the shared board.
struct ServiceEntry {
    int64_t rank = 0;  // 1 for the best
    std::string id;
    std::string name;
    int64_t timeMs = 0;
    bool operator==(const ServiceEntry&) const = default;
};

// How a call ended, as far as the client's retries care.
enum class CallOutcome {
    Ok,
    Retry,         // unreachable, overloaded, rate limited, a clock or nonce problem: try again later
    Refused,       // the service will never take this request as it is
    Unauthorized,  // the service does not know this player or its secret
};

struct ReportAnswer {
    CallOutcome outcome = CallOutcome::Retry;
    std::string why;          // for anything but Ok: what the service did, e.g. "cannot be reached (Connection)"
    bool duplicate = false;   // this report id was recorded before
    bool improved = false;
    int64_t bestMs = 0;
    int64_t rank = 0;
};

struct BoardAnswer {
    CallOutcome outcome = CallOutcome::Retry;
    std::string why;
    std::vector<ServiceEntry> top;
    std::optional<ServiceEntry> own;  // when asked for a player who has a time
    int64_t players = 0;              // players with a time on the board
};

struct ConnectionTimeouts {
    std::chrono::milliseconds connect{2000};
    std::chrono::milliseconds read{4000};
};

// Longest name the service takes, in characters.
inline constexpr std::size_t kServiceNameChars = 24;
// `name` as the service takes it: no control characters, no spaces at the ends, at most 24
// characters (cut at a character boundary); "Player" when nothing is left.
std::string serviceName(std::string_view name);
// `count` random hex digits (nonces, report ids).
std::string randomHexDigits(std::size_t count);
// A random id of 32 hex digits: the idempotency key of one report.
std::string newReportId();

// Whether this build can reach the service. The browser build has no network client (sockets do not
// exist there): its ServiceConnection answers every call with Retry, and the client never starts its
// network thread, so the game keeps the device's board as when no service is set up.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kServiceClientBuilt = false;
#else
inline constexpr bool kServiceClientBuilt = true;
#endif

class ServiceConnection {
public:
    ServiceConnection(const ServiceAddress& address, std::string board, ConnectionTimeouts timeouts = {});
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // POST /v1/players; on Ok `account` holds the new id and secret.
    CallOutcome registerPlayer(const std::string& name, ServiceAccount& account, std::string& why);
    // A report signed with the account's secret, a fresh nonce and the current time.
    ReportAnswer report(const ServiceAccount& account, const std::string& reportId, int64_t timeMs);
    // The best `count`, and `playerId`'s own line when it is not empty.
    BoardAnswer board(int count, const std::string& playerId);

    // From another thread: ends a call in progress at once (it returns Retry).
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gamesvc
