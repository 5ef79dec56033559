// The battlefield scene (scene 1): its shared objects, and the hook through which other parts of the game add theirs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
class GameObject;
class Transform;
class Button;
class Text;
class Slider;
}  // namespace engine

namespace game {

class BattleManager;
class MenuManager;
class PlayerHealth;
class CameraMove;

// The key objects of the battle scene, handed to every extension while the scene is being built.
// Extensions run inside the scene's build scope: creation hooks (awake) of everything added so far,
// and of what the extension adds, run only after every extension has returned, in the order the
// components were added. So an extension may add components and fill their fields, and
// BattleManager's creation step will find a SpawnManager / SkillManager added to battleManagerObject.
// Every pointer is set (never null) when an extension runs.
struct BattleSceneRefs {
    engine::World* world = nullptr;

    // Central object: BattleValues, BattleManager; SpawnManager and SkillManager belong here too.
    engine::GameObject* battleManagerObject = nullptr;
    BattleManager* battleManager = nullptr;

    // Player: PlayerHealth and UpdatePlayerHealthUI; the enemy AI's player-damage component goes here.
    engine::GameObject* player = nullptr;
    PlayerHealth* playerHealth = nullptr;

    // Camera rig: CameraMove and a kinematic rigid body on the holder, the camera on its first child.
    engine::GameObject* cameraHolder = nullptr;
    engine::GameObject* camera = nullptr;  // "Main Camera"
    CameraMove* cameraMove = nullptr;

    // Gun (tag "BULLETMANAGER"): BulletManager goes here; the muzzle and the aim target are its children.
    engine::GameObject* gun = nullptr;
    engine::GameObject* muzzle = nullptr;
    engine::GameObject* aimTarget = nullptr;  // BulletManager's `target`

    // Enemies: every enemy lives under one of the spawn points (children of SpawnParent, in order).
    engine::Transform* spawnParent = nullptr;
    std::vector<engine::Transform*> spawnPoints;  // three

    // Battlefield ground root (tag "Map", layer 9); scenery objects are its children.
    engine::GameObject* map = nullptr;

    // Menu side.
    MenuManager* menuManager = nullptr;
    engine::GameObject* kingStart = nullptr;        // KingStartTransform
    engine::GameObject* menuCameraPlace = nullptr;  // MenuCameraTransform
    engine::GameObject* battleCameraPlace = nullptr;
    engine::GameObject* dancePivotParent = nullptr;

    // Interface: the root canvas carries MenuManager, the canvas scaler and the safe-area helper; the
    // menu and battle canvases and the panels sit under its "SafeArea" child.
    engine::GameObject* rootCanvas = nullptr;
    // The root canvas's "SafeArea" child, kept inside the screen's safe area: everything with a button goes
    // under it (a notch never covers it); only what must cover the whole screen goes on the root.
    engine::GameObject* safeArea = nullptr;
    engine::GameObject* menuCanvas = nullptr;
    engine::GameObject* battleCanvas = nullptr;
    engine::GameObject* panels = nullptr;  // UIPrefabCreateTransform
    engine::Text* timerText = nullptr;
    engine::Slider* healthBar = nullptr;
    engine::Button* bulletButton = nullptr;
    engine::Button* skillButton = nullptr;
    engine::Button* healthPotButton = nullptr;
    engine::Button* optionsButton = nullptr;

    // Aiming control objects (empty until the aiming controls fill them).
    engine::GameObject* joystickControl = nullptr;
    engine::GameObject* joystickControlLandscape = nullptr;
    engine::GameObject* swipeControl = nullptr;
};

using BattleSceneExtension = std::function<void(BattleSceneRefs&)>;

// Adds (or, for a name already added, replaces) an extension that the battle scene's builder calls,
// in the order of first addition, after its own objects exist. Call it from game::registerGame (or a
// function it calls) so that static linking keeps the caller.
void addBattleSceneExtension(std::string name, BattleSceneExtension extension);
// Removes the extension added under `name` (nothing when there is none).
void removeBattleSceneExtension(std::string_view name);

// Builds scene 1 into the world (called by the scene manager when scene 1 loads).
void buildBattleScene(engine::World& world);

}  // namespace game
