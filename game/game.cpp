// Scene and console registration of the game.
#include "game/game.hpp"

#include "engine/app/scene_manager.hpp"
#include "engine/core/world.hpp"

namespace game {

void registerGame(engine::World& world) {
    world.scenes().registerScene(0, "Intro", [](engine::World&) {});
}

}  // namespace game
