// Hands the game-services client the main thread once a frame, so what its network thread has
// learnt reaches the game (callbacks, the account, the shared board) where the game runs.
#pragma once

#include "engine/core/component.hpp"

namespace gamesvc {

class GameServicesDispatcher : public engine::Component {
    BS_COMPONENT(GameServicesDispatcher)
public:
    void update() override;
};

}  // namespace gamesvc
