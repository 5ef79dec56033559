// Puts the audio manager into the battle scene and connects it to the battle's hooks and buttons.
#pragma once

namespace engine {
class World;
}

namespace game {

void registerAudio(engine::World& world);

}  // namespace game
