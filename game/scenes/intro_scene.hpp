// The intro scene (scene 0): the main camera plays the intro video, then the battlefield opens.
#pragma once

namespace engine {
class World;
}

namespace game {

// Length of the intro video, seconds.
inline constexpr float kIntroSeconds = 3;
// The intro clip under the asset folder.
inline constexpr const char* kIntroClipFile = "video/intro.webm";

void buildIntroScene(engine::World& world);

}  // namespace game
