// Entry point of the game: registers its scenes and console operations with a world.
#pragma once

namespace engine {
class World;
}

namespace game {

// Registers scene 0 (intro) and scene 1 (battlefield) and the operations the automation may call.
void registerGame(engine::World& world);

// The scene the app starts with.
inline constexpr int kFirstScene = 0;

}  // namespace game
