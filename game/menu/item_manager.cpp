// The item-set pick and the cloak rule of a dressed character.
#include "game/menu/item_manager.hpp"

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/random.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/king_controller.hpp"

namespace game {

namespace {
// Case-sensitive match on the object's own name: "RedCloak" counts, "redcloak" does not.
bool isDynamicCloak(const engine::GameObject& o) { return o.name.find("Cloak") != std::string::npos; }
}  // namespace

void ItemManager::start() {
    if (itemSet.empty()) return;
    // Hides the items of every set first, so whatever the scene left active, just the picked set
    // shows when the cloak rule runs.
    for (auto& set : itemSet)
        for (auto& item : set.itemObjects)
            if (item) item->setActive(false);
    // The pick indexes itemSet right below, so it must stay within 0 to size - 1; the empty list
    // has already returned.
    randomItemSet = engine::random().range(0, static_cast<int>(itemSet.size()));
    for (auto& item : itemSet[static_cast<size_t>(randomItemSet)].itemObjects)
        if (item) item->setActive(true);
    // Has to come last: it overrides the activation above, so below high quality a cloak of the
    // picked set is hidden again.
    CloakControlQuaility();
}

void ItemManager::CloakControlQuaility() {
    const bool high = engine::prefs().getInt(prefkeys::SettingQuality) == kQualityHigh;
    // On high quality every set's cloaks show, also those of sets not picked.
    for (auto& set : itemSet)
        for (auto& item : set.itemObjects) {
            if (!item || !isDynamicCloak(*item)) continue;
            item->setActive(high);
            // The static cloak gives way only once a dynamic one is found.
            if (high && CloakStatic) CloakStatic->setActive(false);
        }
}

void ItemManager::reflect(engine::Reflector& r) {
    int picked = randomItemSet;
    r.field("randomItemSet", picked);
    std::vector<std::string> names;
    for (auto& set : itemSet) names.push_back(set.itemSetName);
    r.list("itemSet", names);
    r.ref("CloakStatic", CloakStatic);
}

}  // namespace game
