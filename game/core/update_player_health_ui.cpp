// Binding and refresh of the health bar.
#include "game/core/update_player_health_ui.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/player_health.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

// Finds the health bar by name and drives its slider from the health component on the same object.
// awake keeps a handle to that component, update binds the slider once, and UpdateHealthUI then
// pushes CurrentHealth on request. While the menu's TOBATTLE is false, update rewrites the slider
// each frame with the battle manager's starting health.
void UpdatePlayerHealthUI::awake() {
    if (PlayerHealth* h = gameObject().getComponent<PlayerHealth>()) PlayerHealthComponent = h;
}

void UpdatePlayerHealthUI::update() {
    // The bar binds in the first frame its object is active, normally the first battle's first frame.
    if (!isActive) {
        if (engine::GameObject* bar = world().find("HealthBar")) {
            // Set as soon as the object is found, so the search by name stops even if it carries
            // no Slider.
            isActive = true;
            PlayerHealthSlider = bar->getComponent<engine::Slider>();
            if (engine::Slider* s = PlayerHealthSlider.get()) {
                float health = PlayerHealthComponent ? static_cast<float>(PlayerHealthComponent->CurrentHealth) : 0;
                // The health at binding becomes the full bar: bound at 80, a later 40 shows as
                // half.
                s->maxValue = health;
                s->setValue(health);
            }
        }
    }
    MenuManager* menu = MenuManager::Instance;
    engine::Slider* s = PlayerHealthSlider.get();
    if (menu && !menu->TOBATTLE && s && BattleManager::Instance)
        s->setValue(static_cast<float>(BattleManager::Instance->PlayerHealthOnStart));
}

engine::Slider* UpdatePlayerHealthUI::slider() const { return PlayerHealthSlider.get(); }

void UpdatePlayerHealthUI::UpdateHealthUI() {
    engine::Slider* s = PlayerHealthSlider.get();
    PlayerHealth* h = PlayerHealthComponent.get();
    if (s && h) s->setValue(static_cast<float>(h->CurrentHealth));
}

void UpdatePlayerHealthUI::reflect(engine::Reflector& r) {
    // A copy is handed over, so nothing done to it can change isActive.
    bool bound = isActive;
    r.field("isActive", bound);
    r.ref("PlayerHealthSlider", PlayerHealthSlider);
}

}  // namespace game
