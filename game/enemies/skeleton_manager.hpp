// Turns the player's bullets, area volumes and named objects into damage on a skeleton's agent,
// applies its shields, and removes it after death.
#pragma once

#include <cstdint>
#include <vector>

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
    // The skeletons whose removal has begun, oldest first, each with its place in that count: a
    // watcher reads only the entries from the count at its last look on, never the whole horde.
    // Entries whose skeleton is gone are dropped now and then.
    struct BegunRemoval {
        uint64_t number;  // removalsBegun() just before this one began
        engine::Handle<SkeletonManager> skeleton;
    };
    static const std::vector<BegunRemoval>& begunRemovals() { return begun_; }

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
    static void noteRemovalBegun(SkeletonManager& s);
    static inline uint64_t removalsBegun_ = 0;
    static inline std::vector<BegunRemoval> begun_;
    static inline size_t pruneAt_ = 64;  // begun_'s size at which gone entries are dropped
};

}  // namespace game
