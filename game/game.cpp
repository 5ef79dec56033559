// Scene and console registration of the game.
#include "game/game.hpp"

#include "engine/app/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/console_operations.hpp"
#include "game/menu/start_app.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/intro_scene.hpp"

namespace game {

void registerGame(engine::World& world) {
    world.scenes().registerScene(0, "Intro", buildIntroScene);
    world.scenes().registerScene(kBattleSceneIndex, "Battlefield", buildBattleScene);
    registerConsoleOperations();
    combat::registerCombat(world);
}

}  // namespace game
