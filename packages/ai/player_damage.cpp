// Delivery of enemy hits to whatever the game bound to the player.
#include "packages/ai/player_damage.hpp"

namespace ai {

void PlayerDamage::SendPlayerDamage(int amount, engine::GameObject* attacker) {
    if (!isActiveAndEnabled()) return;
    ++hitsReceived;
    damageReceived += amount;
    if (attackedBy) attackedBy(attacker);
    if (damagePlayer) damagePlayer(amount);
}

void PlayerDamage::reflect(engine::Reflector& r) {
    r.field("hitsReceived", hitsReceived);
    r.field("damageReceived", damageReceived);
}

}  // namespace ai
