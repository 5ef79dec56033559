// A box shield that soaks the player's bullets until its health is spent, then vanishes.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

class GeneralShieldEffect : public engine::Component {
    BS_COMPONENT(GeneralShieldEffect)
public:
    int shieldHealth = 50;                     // damage points left; may go below 0
    bool isShielActive = true;                 // the shield is up
    engine::Handle<engine::BoxCollider> trigger;  // the trigger volume that counts hits

    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void reflect(engine::Reflector& r) override;

    // Times the shield has broken (0 or 1: nothing reactivates it).
    int breaks() const { return breaks_; }

private:
    static void collidersChanged(engine::Component& shield);
    // Read every frame with the public fields, on the lines the frame loop brings near.
    shield_rules::Watched watched_;
    int breaks_ = 0;
    engine::Handle<engine::BoxCollider> solid_;  // the solid collider last found (see shield_rules)
};

}  // namespace game
