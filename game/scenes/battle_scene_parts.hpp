// The steps of the battlefield scene's build, each filling its part of the scene references.
#pragma once

#include "game/scenes/battle_scene.hpp"
#include "game/scenes/ui_builders.hpp"

namespace game {
class MenuManager;
}

namespace game::scene {

// Light, ground and scenery, the player, the spawn parent and points, the king's and camera places.
void buildBattlefield(engine::World& w, BattleSceneRefs& refs);
// The camera rig, its camera (first child), the gun with its muzzle and aim target.
void buildCameraRig(engine::World& w, BattleSceneRefs& refs);
// The root canvas with its scaler, the menu and battle canvases, the panel parent, the hit overlay.
void buildInterface(engine::World& w, BattleSceneRefs& refs);
// Both under `parent`, the root canvas's safe area.
void buildMenuCanvas(engine::GameObject& parent, BattleSceneRefs& refs);
void buildBattleCanvas(engine::GameObject& parent, BattleSceneRefs& refs);
// The battle canvas's last touches, after the extensions have added their parts to its buttons.
void finishBattleCanvasLook(BattleSceneRefs& refs);
// BattleValues, the player's health and bar, the rig's CameraMove and the battle manager, wired.
void addBattleCore(BattleSceneRefs& refs);
// The menu manager on the root canvas, wired, with the menu's buttons bound to it.
void addMenuManager(BattleSceneRefs& refs);
void bindMenuButtons(MenuManager& menu, BattleSceneRefs& refs);

}  // namespace game::scene
