// Damage handling of the player.
#include "game/core/player_health.hpp"

#include "engine/math/saturate.hpp"
#include "game/core/battle_manager.hpp"
#include "packages/screen_effects/blood_hit_flash.hpp"

namespace game {

namespace {
// The blood-hit flash: fade time and hold, in seconds.
constexpr float kFlashSeconds = 0.5f;
constexpr float kFlashHoldSeconds = 0.01f;
}  // namespace

void PlayerHealth::DamagePlayer(int DamageAmount) {
    BattleManager* battle = BattleManager::Instance;
    if (!battle || !battle->ALIVE) return;
    if (count <= 0) {
        if (screenfx::BloodHitFlash* flash = screenfx::mainCameraFlash()) flash->hit(kFlashSeconds, kFlashHoldSeconds);
        count = count + 1;
    } else {
        count = 0;
    }
    CurrentHealth = engine::saturatingSub(CurrentHealth, DamageAmount);  // a huge negative amount must not wrap
    DamageEvent.invoke();
    if (CurrentHealth <= 0) PlayerDeath();
}

void PlayerHealth::PlayerDeath() { DeathEvent.invoke(); }

void PlayerHealth::reflect(engine::Reflector& r) {
    r.field("CurrentHealth", CurrentHealth);
    int parity = count;
    r.field("count", parity);
}

}  // namespace game
