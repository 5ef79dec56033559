// Layout of the menu and battle canvases, and the menu buttons' bindings.
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "game/scenes/battle_scene_parts.hpp"

namespace game::scene {

namespace {
using engine::Color;
constexpr Color kPlay{0.78f, 0.55f, 0.12f, 1};
constexpr Color kMenuButton{0.25f, 0.22f, 0.3f, 0.95f};
constexpr Color kActionButton{0.2f, 0.2f, 0.25f, 0.85f};
}  // namespace

void buildMenuCanvas(engine::GameObject& root, BattleSceneRefs& refs) {
    engine::GameObject& menu = ui::stretched(root.transform(), "MenuCanvas");
    engine::Transform& m = menu.transform();
    ui::text(m, "Title", {{0.5f, 0.84f}, {0, 0}, {1000, 200}}, "BONE SIEGE", 120, {0.95f, 0.9f, 0.8f, 1});
    ui::button(m, "PlayButton", {{0.5f, 0.3f}, {0, 0}, {520, 170}}, "PLAY", kPlay);
    const char* names[] = {"SettingsButton", "AboutButton", "ScoreButton", "StoreButton"};
    const char* labels[] = {"SET", "ABOUT", "SCORE", "STORE"};
    for (int i = 0; i < 4; ++i)
        ui::button(m, names[i], {{0.5f, 0.12f}, {-390.0f + 260.0f * static_cast<float>(i), 0}, {230, 150}}, labels[i],
                   kMenuButton);
    refs.menuCanvas = &menu;
}

void buildBattleCanvas(engine::GameObject& root, BattleSceneRefs& refs) {
    engine::GameObject& battle = ui::stretched(root.transform(), "BattleCanvas");
    engine::Transform& b = battle.transform();
    // The aiming controls fill these; they lie under the buttons.
    refs.swipeControl = &ui::stretched(b, "SwipeControl");
    refs.joystickControl = &ui::stretched(b, "JoystickControl");
    // The aiming mode starts as swipe-and-tap (MenuManager.SwipeActive), and a battle started before
    // any mode was chosen keeps it, so the joystick starts hidden.
    refs.joystickControl->setActive(false);
    refs.joystickControlLandscape = &ui::stretched(b, "JoystickControlLANDSPACE");
    refs.timerText = &ui::text(b, "TimerText", {{0.5f, 1}, {0, -80}, {520, 100}}, " ", 72);
    refs.healthBar = &ui::bar(b, "HealthBar", {{0, 1}, {40, -40}, {460, 48}, {0, 1}}, {0.1f, 0.1f, 0.1f, 0.8f},
                              {0.8f, 0.1f, 0.1f, 1});
    refs.optionsButton = &ui::button(b, "OptionsButton", {{1, 1}, {-40, -40}, {130, 130}, {1, 1}}, "II", kActionButton);
    refs.healthPotButton =
        &ui::button(b, "HealthPotButton", {{1, 0}, {-40, 40}, {200, 200}, {1, 0}}, "POT", kActionButton);
    refs.skillButton = &ui::button(b, "SkillButton", {{1, 0}, {-40, 270}, {200, 200}, {1, 0}}, "SKILL", kActionButton);
    refs.bulletButton =
        &ui::button(b, "BulletButton", {{1, 0}, {-40, 500}, {200, 200}, {1, 0}}, "BULLET", kActionButton);
    refs.battleCanvas = &battle;
}

void bindMenuButtons(MenuManager& menu, BattleSceneRefs& refs) {
    engine::Handle<MenuManager> m = &menu;
    auto bind = [&](const char* name, std::function<void(MenuManager&)> action) {
        engine::Transform* t = refs.menuCanvas->transform().find(name);
        if (!t) return;
        t->gameObject().getComponent<engine::Button>()->onClick.addListener([m, action] {
            if (m) action(*m);
        });
    };
    bind("PlayButton", [](MenuManager& mm) { mm.PLAY(); });
    bind("SettingsButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::Settings)); });
    bind("AboutButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::AboutUs)); });
    bind("ScoreButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::Score)); });
    bind("StoreButton", [](MenuManager& mm) { mm.URLPlayStore(); });
}

}  // namespace game::scene
