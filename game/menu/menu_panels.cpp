// Opening and closing the interface panels of the menu manager.
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

// Closes what is open before building the new panel, so panels replace each other. A number with
// no entry in the table just closes.
void MenuManager::UICreatePrefabs(int _indexPrefab) {
    UIDestroyPrefabTransform();
    engine::GameObject* parent = UIPrefabCreateTransform.get();
    for (const UIPrefabs& entry : UIPrefab) {
        if (static_cast<int>(entry.UIPrefabNames) != _indexPrefab) continue;
        // Must follow the closing call above, which hides the dancing figures.
        if (_indexPrefab == static_cast<int>(UIPrefabNames::AboutUs) && DancePivotParent)
            DancePivotParent->setActive(true);
        if (entry.prefab) world().instantiate(*entry.prefab, parent ? &parent->transform() : nullptr);
    }
}

void MenuManager::UIDestroyPrefabTransform() {
    // Comes before the parent check, so the figures are hidden even when no panel parent is set.
    if (DancePivotParent) DancePivotParent->setActive(false);
    engine::GameObject* parent = UIPrefabCreateTransform.get();
    if (!parent) return;
    for (engine::Transform* child : parent->transform().children()) world().destroy(&child->gameObject());
}

}  // namespace game
