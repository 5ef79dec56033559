// The intro scene: plays the intro video on the main camera and opens the battlefield when it ends.
#pragma once

#include "engine/core/component.hpp"

namespace engine {
class VideoPlayer;
}

namespace game {

// The build index of the battlefield scene the intro leads to.
inline constexpr int kBattleSceneIndex = 1;

class StartApp : public engine::Component {
    BS_COMPONENT(StartApp)
public:
    // The video's end handler: loads the battlefield scene.
    void EndReached(engine::VideoPlayer& player);

    void awake() override;
};

}  // namespace game
