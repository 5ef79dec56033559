// The game-services client's leaderboard screen, drawn by the game: the best ten times with names,
// and the player's own best and rank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "packages/game_services/play_games_client.hpp"

namespace engine {
class GameObject;
}

namespace game {

// A leaderboard value (whole milliseconds) in the form the game shows times: "2:05.431".
std::string leaderboardTime(int64_t milliseconds);
// The line under the header saying where the lines come from; empty for the device's board when
// no shared board is set up. `players`: how many the shared board holds.
std::string statusLine(gamesvc::BoardStatus status, int64_t players);
const char* statusName(gamesvc::BoardStatus status);  // "local", "connecting", "world", "offline"

// Sits on a full-screen object over the panels; open() builds the screen, its close button removes it.
class LeaderboardScreen : public engine::Component {
    BS_COMPONENT(LeaderboardScreen)
public:
    // Shows the first board (the game has one); none: the screen says there are no times yet.
    void open(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player);
    // Rebuilds the screen with newer lines, only while it is open.
    void refresh(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player);
    void close();
    bool isOpen() const { return static_cast<bool>(screen_); }

    void reflect(engine::Reflector& r) override;

private:
    engine::Handle<engine::GameObject> screen_;
    std::vector<std::string> rows_;  // what the rows say, for the automation
    gamesvc::BoardStatus status_ = gamesvc::BoardStatus::Local;
};

// Routes the client's screen to the LeaderboardScreen of the running world.
class LeaderboardPresenter final : public gamesvc::LeaderboardPresenter {
public:
    engine::Handle<LeaderboardScreen> screen;
    void show(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player) override {
        if (screen) screen->open(boards, player);
    }
    void refresh(const std::vector<gamesvc::LeaderboardView>& boards, const std::string& player) override {
        if (screen) screen->refresh(boards, player);
    }
};

}  // namespace game
