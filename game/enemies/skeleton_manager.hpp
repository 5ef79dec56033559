// Turns the player's bullets, area volumes and named objects into damage on a skeleton's agent,
// applies its shields, and removes it after death.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game {

class SkeletonManager : public engine::Component {
    BS_COMPONENT(SkeletonManager)
public:
    // The flags beside the count, the handles after (every skeleton has one of these).
    float shieldCount = 0;                          // standard bullets its own shield still absorbs
    bool isWizard = false;                          // shielded by shieldObject; offers bullets; lives in a container
    bool isDead = false;                            // its removal has begun
    bool triggerActive = false;                     // latch of the area-damage check
    engine::Handle<engine::GameObject> shieldObject;  // the wizard's shield (WizardShieldEffect)

    // The ragdoll push handed to the agent with every hit, newtons.
    static constexpr int kRagdollForce = 200;
    // Damage of a hit by an object named "OBJ", "Missile" or "Bullet" that carries no BulletSettings.
    static constexpr int kNamedObjectDamage = 50;

    void DamageSkeleton(int _damage);
    // How many removals have begun in this process so far (any world): a watcher that counts the
    // dead need look at the skeletons again only when this has changed.
    static uint64_t removalsBegun() { return removalsBegun_; }

    ai::AIAgent* agent() const { return _himself.get(); }

    void start() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void reflect(engine::Reflector& r) override;

private:
    bool wizardShieldUp() const;
    engine::Routine DestroyHimSelf();

    engine::Handle<ai::AIAgent> _himself;  // the agent on the same object; empty when it has none
    static inline uint64_t removalsBegun_ = 0;
};

}  // namespace game
