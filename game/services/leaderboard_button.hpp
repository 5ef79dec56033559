// The menu's leaderboard button: opens the leaderboard screen, greyed while the player is not signed in.
#pragma once

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Keeps its button interactable exactly while the game services have the player signed in, so the
// button never looks live while a click would do nothing.
class LeaderboardButton : public engine::Component {
    BS_COMPONENT(LeaderboardButton)
public:
    void update() override;
};

// Adds the button to the menu canvas's top right corner, bound to GooglePlayAPI.OnLeaderboardClick.
void addLeaderboardButton(engine::GameObject& menuCanvas);

}  // namespace game
