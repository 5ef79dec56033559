// The game's online services (ads and the leaderboard): how a start sets them up, and their
// registration into the battle scene, the battle hooks and the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packages/ad_network/ad_network.hpp"

namespace game::services {

// Chosen by the app before the battle scene is built (from --ads, --services and --headless).
struct OnlineSettings {
    adnet::Readiness adReadiness = adnet::Readiness::Loading;
    adnet::Outcome adOutcome = adnet::Outcome::Viewer;
    // No screen and nobody to press close: an ad that reaches its end closes as finished.
    bool adsCloseByThemselves = false;
    bool servicesOffline = false;
    // The leaderboard's file; empty keeps it in memory (a store without a file).
    std::string leaderboardPath;
    // The shared leaderboard service; empty: the device's board only.
    std::string leaderboardUrl;
};
OnlineSettings& onlineSettings();

// The values of --ads: ready, unready, finish, skip, fail. False for any other word.
bool applyAdsMode(std::string_view mode, OnlineSettings& settings);
// The preference that names the shared leaderboard service when no --leaderboard is given.
inline constexpr const char* kLeaderboardUrlPref = "LeaderboardUrl";
// The leaderboard file beside the preference file at `prefsPath` (empty for none).
std::string leaderboardPathBeside(const std::string& prefsPath);

// Fills the ads and leaderboard hooks, adds the services to the battle scene, exposes their
// console operations. Called from game::registerGame.
void registerOnlineServices();

}  // namespace game::services
