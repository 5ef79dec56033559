// The game-services stand-in's local leaderboards: each player's best score per leaderboard, and
// reports made while nobody was signed in, kept in an SQLite file that survives a crash mid-write.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamesvc {

struct LeaderboardEntry {
    int rank = 0;  // 1 for the best; equal scores share a rank (1, 2, 2, 4)
    std::string player;
    int64_t value = 0;
    std::string id{};  // the player's id on the shared board; empty on the device's board
    bool operator==(const LeaderboardEntry&) const = default;
};

struct PendingReport {
    std::string leaderboardId;
    int64_t value = 0;
    bool operator==(const PendingReport&) const = default;
};

// A report for the shared leaderboard, kept until the service has confirmed it. The service takes
// `reportId` as the report's idempotency key, so sending it again never counts it twice.
struct OutboxReport {
    std::string reportId;
    std::string leaderboardId;
    int64_t value = 0;
    bool operator==(const OutboxReport&) const = default;
};

class LeaderboardStore {
public:
    // Opens or creates the file, creating missing parent folders. A file that is not a leaderboard
    // store (damaged, another program's) is renamed to "<path>.damaged-<UTC timestamp>" unchanged
    // and a fresh store starts; a file that cannot be opened at all is left alone and the store
    // lives in memory. Either case puts a message naming the files into *warning. Never null.
    static std::unique_ptr<LeaderboardStore> open(const std::string& path, std::string* warning);
    static std::unique_ptr<LeaderboardStore> openInMemory();

    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // Keeps `value` as the player's best when it is higher than the best stored (a first score
    // always is). One transaction, on disk when it returns true; false (old data kept) on failure.
    bool submit(std::string_view leaderboardId, std::string_view player, int64_t value);
    // Best first; among equal scores, the one reached first comes first.
    std::vector<LeaderboardEntry> top(std::string_view leaderboardId, int count) const;
    std::optional<LeaderboardEntry> entryOf(std::string_view leaderboardId, std::string_view player) const;
    // Every leaderboard that holds a score, in id order.
    std::vector<std::string> leaderboards() const;

    // A report kept for whoever signs in next.
    bool addPending(std::string_view leaderboardId, int64_t value);
    std::vector<PendingReport> pending() const;
    // Submits every pending report for `player` and forgets them, all in one transaction.
    bool flushPending(std::string_view player);

    // The shared leaderboard's outbox, oldest first. add is on disk when it returns true; a report id
    // already kept is not added again.
    bool addToOutbox(const OutboxReport& report);
    std::vector<OutboxReport> outbox() const;
    bool removeFromOutbox(std::string_view reportId);

    // The name the local player chose for their profile; empty until one is chosen.
    std::string profileName() const;
    bool setProfileName(std::string_view name);

    const std::string& path() const { return path_; }

    struct Db;

private:
    LeaderboardStore(std::unique_ptr<Db> db, std::string path);
    std::unique_ptr<Db> db_;
    std::string path_;
};

}  // namespace gamesvc
