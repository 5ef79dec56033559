// Stand-in for the game-services client: configure and activate it, sign the local player in,
// report scores to leaderboards and show the leaderboard screen. Profiles and leaderboards are
// local to the device: the player's name comes from the system, and scores go to a file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/game_services/leaderboard_store.hpp"
#include "packages/game_services/online_worker.hpp"
#include "packages/game_services/service_connection.hpp"

namespace engine {
class PrefStore;
}

namespace gamesvc {

// Where a leaderboard screen's lines come from.
enum class BoardStatus {
    Local,       // the device's own board: no shared board is set up
    Connecting,  // the device's board, while the shared one is being read
    World,       // the shared board, read just now
    Offline,     // the device's board: the shared one could not be read (offlineReason says why)
};

// One leaderboard as its screen shows it.
struct LeaderboardView {
    BoardStatus status = BoardStatus::Local;
    std::string offlineReason;
    std::string playerId;  // World: the player's id there (names need not be unique)
    int64_t players = 0;   // World: how many players have a time
    std::string leaderboardId;
    std::vector<LeaderboardEntry> top;  // the best ten
    std::optional<LeaderboardEntry> own;  // the signed-in player's best, when there is one
    std::string player;                   // the signed-in player's name
};

// Draws the client's leaderboard screen; the app supplies it (the client owns no drawing).
class LeaderboardPresenter {
public:
    virtual ~LeaderboardPresenter() = default;
    // Every leaderboard holding a score (none: an empty screen), for the signed-in `player`.
    virtual void show(const std::vector<LeaderboardView>& boards, const std::string& player) = 0;
    // Newer lines for a screen shown before (the shared board has answered); nothing when that
    // screen has been closed since.
    virtual void refresh(const std::vector<LeaderboardView>& boards, const std::string& player) { (void)boards, (void)player; }
};

// What the device offers the client: who is using it, whether the services can be reached, where
// its data lives. The app fills it before the client starts.
struct Device {
    std::string playerName;  // empty: the profile's stored name, else the system's user name
    bool offline = false;
    std::string offlineReason = "the game services cannot be reached (the device is offline)";
    std::string storePath;   // the leaderboard file; empty keeps it in memory
    LeaderboardPresenter* presenter = nullptr;
    // The shared leaderboard service ("http://127.0.0.1:8421"); empty: the device's board only.
    std::string serviceUrl;
    std::string serviceBoard = "survival";
    // Where the player's account on the service is kept; null: registered anew each start.
    engine::PrefStore* prefs = nullptr;
    RetryPolicy retry;
    ConnectionTimeouts timeouts;
};
Device& device();
// The system's name for the person logged in ($USER, else the account name, else "Player").
std::string systemUserName();

// How many entries the leaderboard screen lists.
inline constexpr int kScreenEntries = 10;

class PlayGamesClientConfiguration {
public:
    class Builder {
    public:
        PlayGamesClientConfiguration Build() const { return {}; }
    };
};

class PlayGamesPlatform {
public:
    // Creates the client from the configuration and the device, opening its leaderboard file;
    // a second call replaces the client (a new game start).
    static void InitializeInstance(const PlayGamesClientConfiguration& configuration);
    static PlayGamesPlatform* Instance() { return instance_.get(); }
    // Makes the client the platform's game-services provider (Active()).
    static PlayGamesPlatform* Activate();
    static PlayGamesPlatform* Active() { return active_; }
    // Drops the client (tests; the game keeps it for the whole run).
    static void Shutdown();
    static inline bool DebugLogEnabled = true;

    // The callback gets (success, error text) once.
    void Authenticate(std::function<void(bool, std::string)> callback);
    bool IsAuthenticated() const { return authenticated_; }
    void signOut() { authenticated_ = false; }
    const std::string& playerName() const { return player_; }
    // Renames the local profile, kept for later starts; the next sign-in plays under it. False (the
    // name unchanged) for an empty name or one that could not be stored.
    bool setPlayerName(const std::string& name);

    // Signed in: the score goes to the leaderboard and the callback says whether it was stored.
    // Not signed in: the report is kept for the next sign-in and the callback says false.
    // With a shared leaderboard the score also goes to the outbox (on disk before this returns)
    // and out on the network thread; the callback then says whether the service accepted it on
    // the first try. A report not accepted stays in the outbox and is sent again later, in this
    // run or the next, until the service confirms it.
    void ReportScore(int64_t value, std::string_view leaderboardId, std::function<void(bool)> callback);
    // Hands the leaderboards to the device's presenter (nothing when it has none). With a shared
    // leaderboard the device's board shows at once and the shared one replaces it when it answers.
    void ShowLeaderboardUI();
    std::vector<LeaderboardView> leaderboards() const;

    LeaderboardStore& store() { return *store_; }

    // The shared leaderboard's address, empty when there is none.
    std::string serviceUrl() const { return address_ ? address_->text() : std::string(); }
    // Reports in the outbox, not yet confirmed by the service.
    std::size_t reportsWaiting() const { return store_->outbox().size(); }
    // Main thread, once a frame: applies what the network thread has learnt (an account to keep,
    // confirmed reports to forget, callbacks to call, a board to show).
    void dispatch();
    // Dispatches until the network thread has nothing to do now, or `timeout` has passed (false).
    // For tests and automation: the game never waits on the network.
    bool settle(std::chrono::milliseconds timeout);

    ~PlayGamesPlatform();

private:
    PlayGamesPlatform();
    void apply(WorkerEvent& e);
    void presentBoard(const WorkerEvent& e);
    std::optional<ServiceAccount> storedAccount() const;
    void keepAccount(const ServiceAccount* account);
    std::string serviceWhy(const std::string& why) const;

    static inline std::unique_ptr<PlayGamesPlatform> instance_;
    static inline PlayGamesPlatform* active_ = nullptr;
    std::unique_ptr<LeaderboardStore> store_;
    std::string player_;
    bool authenticated_ = false;

    std::optional<ServiceAddress> address_;
    std::unique_ptr<OnlineWorker> online_;
    std::optional<ServiceAccount> account_;  // the account the network thread plays under
    bool offline_ = false;  // the device's state as the network thread last heard it
    std::vector<std::function<void(bool, std::string)>> signInCallbacks_;  // each answered once
    std::map<std::string, std::function<void(bool)>> reportCallbacks_;  // by report id
    bool boardAsked_ = false;
};

}  // namespace gamesvc
