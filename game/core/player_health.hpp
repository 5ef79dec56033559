// The player's health: takes the enemies' hits, flashes the screen, raises damage and death events.
#pragma once

#include "engine/core/component.hpp"
#include "engine/ui/event.hpp"

namespace game {

class PlayerHealth : public engine::Component {
    BS_COMPONENT(PlayerHealth)
public:
    // Health points; may fall below 0. The value the scene gives it is the player's full health,
    // which the battle manager keeps as PlayerHealthOnStart.
    int CurrentHealth = 100;
    // Raised after every accepted hit (scene data binds the health bar's refresh).
    engine::Event<> DamageEvent;
    // Raised at every accepted hit that leaves the health at or below 0 (scene data binds the loss).
    engine::Event<> DeathEvent;

    // Ignored while BattleManager.ALIVE is false; otherwise flashes at every other hit, lowers the
    // health, raises DamageEvent, and calls PlayerDeath when the health is at or below 0.
    void DamagePlayer(int DamageAmount);
    void PlayerDeath();

    // Hit parity of the blood-hit flash: 0 means the next accepted hit flashes. Never reset.
    int hitParity() const { return count; }

    void reflect(engine::Reflector& r) override;

private:
    int count = 0;
};

}  // namespace game
