// A ranged enemy's shot: flies straight at the spot it was aimed at and hurts the player on arrival.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/vec.hpp"

namespace ai {

// Moves its object by its transform, without a physics body, so the player's look-ahead casts and
// the shields never see it. It lands when it comes within hitRadius of the target's aim point or
// reaches the spot it was aimed at; a target gone by then makes it vanish harmlessly.
class EnemyProjectile : public engine::Component {
    BS_COMPONENT(EnemyProjectile)
public:
    engine::Handle<engine::GameObject> target;    // the object carrying PlayerDamage
    engine::Handle<engine::GameObject> attacker;  // the agent that shot it (may be gone on arrival)
    int damage = 0;                               // health points
    float speed = 20;                             // metres per second, game time
    float hitRadius = 0.6f;                       // metres
    float aimHeight = 1.2f;                       // metres above the target's origin
    float maxLifetime = 8;                        // seconds; a shot never outlives this

    // Points it at the target's aim point; call after setting target.
    void launch();
    bool landed() const { return landed_; }

    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void land();
    engine::Vec3 aimPoint_{};
    float age_ = 0;
    bool landed_ = false;
};

}  // namespace ai
