// Scene and console registration of the game.
#include "game/game.hpp"

#include "engine/app/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "game/art/sprites.hpp"
#include "game/audio/audio_setup.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/console_operations.hpp"
#include "game/controls/controls_setup.hpp"
#include "game/menu/start_app.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/feel_extension.hpp"
#include "game/scenes/intro_scene.hpp"
#include "game/services/online_services.hpp"
#include "game/skills/skills_setup.hpp"
#include "game/ui/ui_setup.hpp"

namespace game {

void registerGame(engine::World& world) {
    // The atlas is shared by every world of the process; its painting is registered once.
    static const bool spritesRegistered = (art::registerSprites(), true);
    (void)spritesRegistered;
    world.scenes().registerScene(0, "Intro", buildIntroScene);
    world.scenes().registerScene(kBattleSceneIndex, "Battlefield", buildBattleScene);
    registerConsoleOperations();
    registerFeel();
    combat::registerCombat(world);
    services::registerOnlineServices();
    controls::registerControls();
    skills::registerSkills();
    registerAudio(world);
    registerUi(world);
}

}  // namespace game
