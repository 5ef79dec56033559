// The wizard's sphere shield: while it is up its wizard takes no bullet or area damage; it leaves an
// explosion behind when it breaks.
#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

class WizardShieldEffect : public engine::Component {
    BS_COMPONENT(WizardShieldEffect)
public:
    int shieldHealth = 50;                          // damage points left; may go below 0
    bool isShielActive = true;                      // read by the wizard's SkeletonManager
    engine::Handle<engine::SphereCollider> trigger;  // the trigger volume that counts hits

private:
    // Read every frame with the fields above, on the lines the frame loop brings near.
    shield_rules::Watched watched_;

public:
    engine::TemplateRef explosionEffect;  // placed where the shield breaks

    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void reflect(engine::Reflector& r) override;

    int breaks() const { return breaks_; }

private:
    void EffectControl();
    static void collidersChanged(engine::Component& shield);
    int breaks_ = 0;
    engine::Handle<engine::SphereCollider> solid_;  // the solid collider last found (see shield_rules)
};

}  // namespace game
