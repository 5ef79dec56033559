// Flight and impact shared by the projectile components: face the velocity, look ahead with a
// sphere cast each physics step, and on a hit snap to the surface, burst, shed the trails and go.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/weapons/particle_slot.hpp"

namespace game {

class ProjectileFlight : public engine::Component {
public:
    engine::TemplateRef impactParticle;  // impact effect
    engine::TemplateRef missParticle;    // also shown where a shot strikes the ground (tagged as the map)
    ParticleSlot projectileParticle;     // flight effect; replaced by its instance before the first frame
    ParticleSlot muzzleParticle;         // muzzle flash (optional); likewise
    float colliderRadius = 1;            // world units; look-ahead radius without a sphere collider
    float collideOffset = 0.15f;         // world units from the impact surface along its normal

    // Impacts detected so far (each one places an impact effect).
    int impacts() const { return impacts_; }

    void start() override;
    void fixedUpdate() override;
    void reflect(engine::Reflector& r) override;

protected:
    // Called with each effect instance right after it is created.
    virtual void effectCreated(engine::GameObject&) {}

private:
    void impact(engine::Vec3 point, engine::Vec3 normal);
    void showMiss(const engine::RaycastHit& hit);  // the dust puff, when the shot met the ground
    int impacts_ = 0;
    // Found before the first frame: the look-ahead runs every physics step.
    engine::Handle<engine::Rigidbody> body_;
    engine::Handle<engine::SphereCollider> sphere_;
};

// The plain projectile.
class BulletProjectile : public ProjectileFlight {
    BS_COMPONENT(BulletProjectile)
};

// The projectile whose effects follow the sound setting: each effect it creates goes through the
// battle manager's sound check, which silences it when sound effects are off.
class EffectProjectile : public ProjectileFlight {
    BS_COMPONENT(EffectProjectile)
protected:
    void effectCreated(engine::GameObject& effect) override;
};

}  // namespace game
