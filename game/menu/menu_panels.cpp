// Opening and closing the interface panels of the menu manager, and its automation view.
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

engine::GameObject* MenuManager::currentKing() const { return king_.get(); }

void MenuManager::UICreatePrefabs(int _indexPrefab) {
    UIDestroyPrefabTransform();
    engine::GameObject* parent = UIPrefabCreateTransform.get();
    for (const UIPrefabs& entry : UIPrefab) {
        if (static_cast<int>(entry.UIPrefabNames) != _indexPrefab) continue;
        if (_indexPrefab == static_cast<int>(UIPrefabNames::AboutUs) && DancePivotParent)
            DancePivotParent->setActive(true);
        if (entry.prefab) world().instantiate(*entry.prefab, parent ? &parent->transform() : nullptr);
    }
}

void MenuManager::UIDestroyPrefabTransform() {
    if (DancePivotParent) DancePivotParent->setActive(false);
    engine::GameObject* parent = UIPrefabCreateTransform.get();
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) world().destroy(&child->gameObject());
}

void MenuManager::reflect(engine::Reflector& r) {
    r.ref("canvasScaler", canvasScaler);
    r.ref("BattleCanvas", BattleCanvas);
    r.ref("MenuCanvas", MenuCanvas);
    r.field("selectOptionImage", selectOptionImage);
    r.field("unSelectOptionImage", unSelectOptionImage);
    r.ref("JoystickControl", JoystickControl);
    r.ref("JoystickControlLANDSPACE", JoystickControlLANDSPACE);
    r.ref("SwipeControl", SwipeControl);
    r.field("SwipeActive", SwipeActive);
    r.ref("KingStartTransform", KingStartTransform);
    r.ref("MenuCameraTransform", MenuCameraTransform);
    r.ref("BattleCameraTransform", BattleCameraTransform);
    r.field("CameraMoveSpeed", CameraMoveSpeed);
    r.ref("DancePivotParent", DancePivotParent);
    std::vector<std::string> table;
    for (const UIPrefabs& e : UIPrefab) table.push_back(e.name);
    r.list("UIPrefab", table);
    r.ref("UIPrefabCreateTransform", UIPrefabCreateTransform);
    // Read-only view for the automation: the panels open now (closing ones left out).
    std::vector<std::string> open;
    if (engine::GameObject* parent = UIPrefabCreateTransform.get())
        for (engine::Transform* child : parent->transform().children())
            if (!child->gameObject().destroyRequested()) open.push_back(child->gameObject().name);
    r.list("openPanels", open);
    r.field("TOBATTLE", TOBATTLE);
    r.field("CameraStartMoveForBattle", CameraStartMoveForBattle);
    r.field("SpawnEnemyForBattle", SpawnEnemyForBattle);
    r.field("CanvasSizeLandscape", CanvasSizeLandscape);
    r.field("CanvasSizePortrait", CanvasSizePortrait);
    r.field("PlayStoreURL", PlayStoreURL);
    r.field("FirstTime", FirstTime);
    r.field("RewardVideoShowed", RewardVideoShowed);
}

}  // namespace game
