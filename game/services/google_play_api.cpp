// Connecting to the game-services client and the leaderboard's report and screen.
#include "game/services/google_play_api.hpp"

#include <cmath>
#include <limits>

#include "engine/app/log.hpp"
#include "packages/game_services/play_games_client.hpp"

namespace game {

// Runs the leaderboard through the game-services client. awake() publishes the component as
// Instance, then start() configures, activates and authenticates the client, whose answer goes to
// logSignIn(). Scores pass through leaderboardValue() on their way to the client, and the screen
// opens only after signedIn() agrees. onDestroy() shuts the client down.
int64_t leaderboardValue(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    // Converting a double outside the int64 range is undefined; 2^63 is exact as a double.
    constexpr double kLimit = 9223372036854775808.0;
    // The comparison is negated because NaN compares false with everything: it lands here with
    // zero and negative times instead of reaching the cast below.
    if (!(ms > 0)) return 0;
    if (ms >= kLimit) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(ms);
}

void GooglePlayAPI::awake() { Instance = this; }

GooglePlayAPI::~GooglePlayAPI() { onDestroy(); }

void GooglePlayAPI::onDestroy() {
    // The destructor calls this as well, so a second pass stops here. So does a component that a
    // later awake() has replaced, which leaves the client running for its successor.
    if (Instance != this) return;
    Instance = nullptr;
    // The client's network thread ends with the component that connected it.
    gamesvc::PlayGamesPlatform::Shutdown();
}

void GooglePlayAPI::start() { CheckingAvailabilityGoogleAPI(); }

void GooglePlayAPI::CheckingAvailabilityGoogleAPI() {
    gamesvc::PlayGamesClientConfiguration config = gamesvc::PlayGamesClientConfiguration::Builder().Build();
    gamesvc::PlayGamesPlatform::InitializeInstance(config);
    gamesvc::PlayGamesPlatform::DebugLogEnabled = false;
    gamesvc::PlayGamesPlatform* client = gamesvc::PlayGamesPlatform::Activate();
    client->Authenticate(logSignIn);
}

void logSignIn(bool success, const std::string& error) {
    engine::log::info(success ? std::string("Login success") : "Login failed. Err: " + error);
}

bool GooglePlayAPI::signedIn() const {
    // No active client counts as signed out, so after a true result OnLeaderboardClick() can use
    // Active() without its own null check.
    gamesvc::PlayGamesPlatform* client = gamesvc::PlayGamesPlatform::Active();
    return client && client->IsAuthenticated();
}

void GooglePlayAPI::ReportScore(float _score) {
    gamesvc::PlayGamesPlatform* client = gamesvc::PlayGamesPlatform::Active();
    if (!client) return;
    client->ReportScore(leaderboardValue(_score), leaderboardId, [](bool success) {
        engine::log::info(std::string("GOOGLE Reported score to leaderboard ") + (success ? "True" : "False"));
    });
}

void GooglePlayAPI::OnLeaderboardClick() {
    if (signedIn()) gamesvc::PlayGamesPlatform::Active()->ShowLeaderboardUI();
}

void GooglePlayAPI::reflect(engine::Reflector& r) {
    r.field("leaderboardId", leaderboardId);
    bool signed_ = signedIn();
    r.field("signedIn", signed_);
    std::string player, service;
    int waiting = 0;
    if (auto* client = gamesvc::PlayGamesPlatform::Active()) {
        player = client->playerName();
        service = client->serviceUrl();
        waiting = static_cast<int>(client->reportsWaiting());
    }
    r.field("playerName", player);
    r.field("leaderboardService", service);
    r.field("reportsWaiting", waiting);
}

}  // namespace game
