// One leaderboard on Redis: players, their best survival times in a sorted set (O(log n) per report
// and per rank query), idempotent reports, nonces and rate windows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/leaderboard/redis_client.hpp"

namespace leaderboard {

// Longest time a report may carry: a day of survival, in milliseconds. The sorted-set score packs the
// time above a tie-breaker, and this bound keeps the pair exact in a double.
inline constexpr int64_t kMaxTimeMs = 86'400'000;

struct Entry {
    int64_t rank = 0;  // 1 is the best
    std::string id;
    std::string name;
    int64_t timeMs = 0;
};

struct Registration {
    std::string id;
    std::string secret;  // hex; handed out once, the key of the player's report signatures
};

struct ReportOutcome {
    enum class Status { Recorded, Replayed, RateLimited };
    Status status = Status::Recorded;
    bool improved = false;   // the report became the player's best
    bool duplicate = false;  // a report with this id was recorded before; nothing changed
    int64_t bestMs = 0;
    int64_t rank = 0;
};

class Board {
public:
    // `nowSeconds` gives Unix time (tests move it); `boardId` is part of every key.
    Board(RedisPool& redis, std::string boardId, std::function<int64_t()> nowSeconds);

    const std::string& id() const { return board_; }
    int64_t now() const { return now_(); }

    Registration registerPlayer(const std::string& name);
    // The player's secret, or nullopt for an unknown player.
    std::optional<std::string> secretOf(const std::string& playerId);
    // Records `timeMs` for the player under `reportId` (the client's idempotency key): the best time
    // stays, a worse or equal one changes nothing; the same reportId again returns the first outcome.
    // In the same step (one script on the server, so one round trip and no half states): the
    // signature's nonce is consumed (Replayed when seen within `nonceTtlSeconds`) and the player's
    // reports this minute are counted (RateLimited past `perMinute`).
    ReportOutcome report(const std::string& playerId, const std::string& reportId, int64_t timeMs,
                         const std::string& nonce, int nonceTtlSeconds, int perMinute);
    std::vector<Entry> top(int count);
    std::optional<Entry> standing(const std::string& playerId);
    // Up to `span` entries on each side of the player's rank, the player included.
    std::vector<Entry> around(const std::string& playerId, int span);
    int64_t size();

    // Counts one event for `key` in the current minute; false when that makes more than `limit`.
    bool allowInMinute(const std::string& key, int limit);
    bool healthy();

    // The packed sorted-set score: time in ms above (2^26 - 1 - seconds since the board's epoch), so equal
    // times rank whoever reached the time first higher. Exposed for tests.
    static double packScore(int64_t timeMs, int64_t reachedUnixSeconds);
    static int64_t unpackTime(double score);

private:
    std::vector<Entry> entriesFrom(const RedisReply& withScores, int64_t firstRank);
    std::string key(const std::string& part) const { return "lb:" + board_ + ":" + part; }

    RedisPool& redis_;
    std::string board_;
    std::function<int64_t()> now_;
    std::mutex secretsMutex_;
    std::unordered_map<std::string, std::string> secrets_;  // a player's secret never changes
};

}  // namespace leaderboard
