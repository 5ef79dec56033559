// The receiving end of enemy attacks on the player: enemies hand their damage to this component.
#pragma once

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace ai {

// Sits on the player's object. Agents in melee range and their projectiles call SendPlayerDamage;
// the game decides what a hit does by filling damagePlayer (the package knows nothing of health).
class PlayerDamage : public engine::Component {
    BS_COMPONENT(PlayerDamage)
public:
    // Receives the damage of one landed attack, in health points.
    std::function<void(int amount)> damagePlayer;
    // Told of each landed attack's attacker just before damagePlayer (null when the attacker is already
    // gone, as an arrow's archer may be), for cues that show where the blow came from.
    std::function<void(engine::GameObject* attacker)> attackedBy;

    // Hits delivered since creation and their total damage; read by tools and tests.
    int hitsReceived = 0;
    int damageReceived = 0;

    void SendPlayerDamage(int amount, engine::GameObject* attacker);
    void reflect(engine::Reflector& r) override;
};

}  // namespace ai
