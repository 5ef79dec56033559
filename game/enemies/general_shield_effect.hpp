// A box shield that soaks the player's bullets until its health is spent, then vanishes.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/core/prefetch_order.hpp"

namespace game {

class GeneralShieldEffect : public engine::Component {
    BS_COMPONENT(GeneralShieldEffect)
public:
    int shieldHealth = 50;                     // damage points left; may go below 0
    bool isShielActive = true;                 // the shield is up
    engine::Handle<engine::BoxCollider> trigger;  // the trigger volume that counts hits

    ~GeneralShieldEffect() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void reflect(engine::Reflector& r) override;

    // Times the shield has broken (0 or 1: nothing reactivates it).
    int breaks() const { return breaks_; }

private:
    int breaks_ = 0;
    uint32_t listed_ = PrefetchOrder::kUnlisted;  // index in the order the shields run
    engine::Handle<engine::BoxCollider> solid_;  // the solid collider last found (see shield_rules)
};

}  // namespace game
