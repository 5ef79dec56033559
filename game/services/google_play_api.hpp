// The leaderboard: signing in at start, reporting the best survival time, opening the leaderboard screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"

namespace game {

class GooglePlayAPI : public engine::Component {
    BS_COMPONENT(GooglePlayAPI)
public:
    static inline GooglePlayAPI* Instance = nullptr;

    // The id the game-services console issued for the survival-time leaderboard: a setting.
    std::string leaderboardId = "CgkIyJ7o8pAVEAIQAQ";

    // `_score` is the survival time in seconds; the leaderboard gets whole milliseconds.
    void ReportScore(float _score);
    // Opens the leaderboard screen, only while the player is signed in.
    void OnLeaderboardClick();
    bool signedIn() const;

    ~GooglePlayAPI() override;
    void awake() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    void CheckingAvailabilityGoogleAPI();
};

// The debug log line of a sign-in's outcome: "Login success" or "Login failed. Err: " and why.
void logSignIn(bool success, const std::string& error);

// Seconds to the reported value: x 1000, truncated toward zero (0.9996 s -> 999). A time too large
// for 64 bits is reported as the largest value, and a non-number or a negative time as 0.
int64_t leaderboardValue(float seconds);

}  // namespace game
