// Console operations of the battle core and the menu.
#include "game/console_operations.hpp"

#include "engine/automation/console.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/player_health.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/menu/camera_move.hpp"
#include "game/menu/king_controller.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/ui/ui_score.hpp"

namespace game {

namespace {
using engine::console::Args;
using engine::console::argBool;
using engine::console::argFloat;
using engine::console::argInt;
using engine::console::argString;
using engine::console::expectArgCount;
using Json = nlohmann::json;

// An operation without arguments or result.
template <class T>
void plain(const char* name, void (T::*op)()) {
    // The member pointer is captured by value and applied to the component the console passes in,
    // so the binding itself holds no object. The component type and the name together identify the
    // operation.
    engine::console::expose<T>(name, [op](T& c, const Args& a) -> Json {
        expectArgCount(a, 0);
        (c.*op)();
        // A null result tells the caller that the operation ran but has nothing to report.
        return nullptr;
    });
}

// An operation taking one integer.
template <class T>
void withInt(const char* name, void (T::*op)(int)) {
    engine::console::expose<T>(name, [op](T& c, const Args& a) -> Json {
        // The count is checked before argInt reads argument 0, so a call without arguments never
        // reaches that index.
        expectArgCount(a, 1);
        (c.*op)(argInt(a, 0));
        return nullptr;
    });
}
}  // namespace

// Fills the console's table for the battle, menu, camera, king and score components. Methods of
// the form void() or void(int) go through the two templates, and a method with another signature
// will not compile there, so it needs its own lambda. The console name is a separate string:
// renaming a method does not change what scripts call, and changing the string breaks them.
void registerConsoleOperations() {
    withInt<PlayerHealth>("DamagePlayer", &PlayerHealth::DamagePlayer);
    plain<PlayerHealth>("PlayerDeath", &PlayerHealth::PlayerDeath);
    plain<UpdatePlayerHealthUI>("UpdateHealthUI", &UpdatePlayerHealthUI::UpdateHealthUI);

    plain<BattleManager>("GameStart", &BattleManager::GameStart);
    plain<BattleManager>("GameFinish", &BattleManager::GameFinish);
    plain<BattleManager>("UIOptionsOpen", &BattleManager::UIOptionsOpen);
    // Takes a boolean, which neither template handles, so the conversion is written out here.
    engine::console::expose<BattleManager>("RewardVideoForGameContinues", [](BattleManager& b, const Args& a) -> Json {
        expectArgCount(a, 1);
        b.RewardVideoForGameContinues(argBool(a, 0));
        return nullptr;
    });
    engine::console::expose<BattleManager>("CheckTimeScore", [](BattleManager& b, const Args& a) -> Json {
        expectArgCount(a, 1);
        b.CheckTimeScore(argBool(a, 0));
        return nullptr;
    });
    // The one operation here that returns a value: its result goes back to the caller as JSON. It
    // takes exactly two arguments, a number and then a string.
    engine::console::expose<BattleManager>("FloatToTime", [](BattleManager& b, const Args& a) -> Json {
        expectArgCount(a, 2);
        return b.FloatToTime(argFloat(a, 0), argString(a, 1));
    });

    plain<MenuManager>("PLAY", &MenuManager::PLAY);
    plain<MenuManager>("EXIT", &MenuManager::EXIT);
    plain<MenuManager>("GAMERESET", &MenuManager::GAMERESET);
    plain<MenuManager>("KingCreate", &MenuManager::KingCreate);
    // Takes an integer, unlike its counterpart UIDestroyPrefabTransform below, which takes
    // nothing.
    withInt<MenuManager>("UICreatePrefabs", &MenuManager::UICreatePrefabs);
    plain<MenuManager>("UIDestroyPrefabTransform", &MenuManager::UIDestroyPrefabTransform);
    plain<MenuManager>("URLPlayStore", &MenuManager::URLPlayStore);
    plain<MenuManager>("ShowRewardVideo", &MenuManager::ShowRewardVideo);
    withInt<MenuManager>("SetController", &MenuManager::SetController);

    plain<CameraMove>("SetCameraDefault", &CameraMove::SetCameraDefault);
    plain<KingController>("KingRotate", &KingController::KingRotate);
    plain<KingController>("DeactiveSword", &KingController::DeactiveSword);
    plain<KingController>("CameraMoveStart", &KingController::CameraMoveStart);
    plain<KingController>("SpawnStart", &KingController::SpawnStart);
    plain<UIScore>("CloseButton", &UIScore::CloseButton);
    plain<UIScore>("RewardVideo", &UIScore::RewardVideo);
}

}  // namespace game
