// Stand-in for the game-services client: configure and activate it, sign the local player in,
// report scores to leaderboards and show the leaderboard screen. Profiles and leaderboards are
// local to the device: the player's name comes from the system, and scores go to a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packages/game_services/leaderboard_store.hpp"

namespace gamesvc {

// One leaderboard as its screen shows it.
struct LeaderboardView {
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
};

// What the device offers the client: who is using it, whether the services can be reached, where
// its data lives. The app fills it before the client starts.
struct Device {
    std::string playerName;  // empty: the profile's stored name, else the system's user name
    bool offline = false;
    std::string offlineReason = "the game services cannot be reached (the device is offline)";
    std::string storePath;   // the leaderboard file; empty keeps it in memory
    LeaderboardPresenter* presenter = nullptr;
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
    void ReportScore(int64_t value, std::string_view leaderboardId, std::function<void(bool)> callback);
    // Hands the leaderboards to the device's presenter (nothing when it has none).
    void ShowLeaderboardUI();
    std::vector<LeaderboardView> leaderboards() const;

    LeaderboardStore& store() { return *store_; }

private:
    PlayGamesPlatform();
    static inline std::unique_ptr<PlayGamesPlatform> instance_;
    static inline PlayGamesPlatform* active_ = nullptr;
    std::unique_ptr<LeaderboardStore> store_;
    std::string player_;
    bool authenticated_ = false;
};

}  // namespace gamesvc
