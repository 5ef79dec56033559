// The projectiles' look-ahead, impact placement and the lifetimes of what they leave behind.
#include "game/weapons/projectile_flight.hpp"

#include <cmath>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/particles.hpp"
#include "engine/time/time.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"

namespace game {

namespace {

// Seconds of game time the left-behind pieces outlive the projectile.
constexpr float kMuzzleLifetime = 1.5f;
constexpr float kTrailLifetime = 2;
constexpr float kFlightEffectLifetime = 3;
constexpr float kImpactLifetime = 3.5f;

float slowRate() { return BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f; }

// The rotation that turns the up axis onto `normal`.
engine::Quat upOnto(engine::Vec3 normal) {
    engine::Vec3 n = normal.normalized();
    const float c = engine::dot(engine::Vec3::up(), n);
    if (c > 0.99999f) return {};
    if (c < -0.99999f) return engine::Quat::angleAxis(180, engine::Vec3::right());
    engine::Vec3 axis = engine::cross(engine::Vec3::up(), n);
    return engine::Quat::angleAxis(engine::pmath::acos(engine::mathf::clamp(c, -1.0f, 1.0f)) * engine::mathf::kRad2Deg, axis);
}

}  // namespace

void ProjectileFlight::start() {
    body_ = gameObject().getComponent<engine::Rigidbody>();
    sphere_ = gameObject().getComponent<engine::SphereCollider>();
    engine::Vec3 pos = transform().position();
    engine::Quat rot = transform().rotation();
    if (projectileParticle.hasPrefab()) {
        engine::GameObject* flight = world().instantiate(*projectileParticle.prefab, pos, rot);
        flight->transform().setParent(&transform(), true);
        projectileParticle.instance = flight;
        effectCreated(*flight);
    }
    if (muzzleParticle.hasPrefab()) {
        engine::GameObject* flash = world().instantiate(*muzzleParticle.prefab, pos, rot);
        muzzleParticle.instance = flash;
        effectCreated(*flash);
        world().destroy(flash, kMuzzleLifetime);
    }
}

void ProjectileFlight::fixedUpdate() {
    engine::Rigidbody* rb = body_.get();
    if (!rb) return;
    const engine::Vec3 velocity = rb->velocity();
    if (velocity != engine::Vec3{}) transform().setRotation(engine::Quat::lookRotation(velocity));
    engine::SphereCollider* sphere = sphere_.get();
    const float radius = sphere ? sphere->radius : colliderRadius;
    const float dt = engine::Time::deltaTime();
    const float rate = slowRate();
    engine::Vec3 direction = velocity;
    if (rb->useGravity) direction += world().physics().gravity() * dt * rate;
    direction = direction.normalized();
    const float distance = velocity.length() * dt * rate;
    auto hit = world().physics().sphereCast(transform().position(), radius, direction, distance);
    if (hit) showMiss(*hit);
    if (!hit) return;
    if (hit->collider) playImpactSound(hit->collider->gameObject());
    impact(hit->point, hit->normal);
}

void ProjectileFlight::showMiss(const engine::RaycastHit& hit) {
    const BattleValues* values = BattleValues::Instance;
    if (!missParticle || !missParticle->valid() || !hit.gameObject || !values || values->mapTag.empty()) return;
    if (hit.gameObject->tag.find(values->mapTag) == std::string::npos) return;
    world().destroy(world().instantiate(*missParticle, hit.point, upOnto(hit.normal)), kImpactLifetime);
}

void ProjectileFlight::impact(engine::Vec3 point, engine::Vec3 normal) {
    ++impacts_;
    transform().setPosition(point + normal * collideOffset);
    engine::GameObject* burst = nullptr;
    if (impactParticle && impactParticle->valid()) {
        burst = world().instantiate(*impactParticle, transform().position(), upOnto(normal));
        effectCreated(*burst);
    }
    // The first effect found is the projectile's own glow; trails after it fade out on their own.
    std::vector<engine::ParticleSystem*> effects;
    gameObject().getComponentsInChildren<engine::ParticleSystem>(effects);
    for (size_t i = 1; i < effects.size(); ++i) {
        engine::GameObject& trail = effects[i]->gameObject();
        if (!combat::nameContains(trail, "Trail")) continue;
        trail.transform().setParent(nullptr, true);
        // Left where the shot ended it never moves again, so a trail that emits only along the way
        // it moves emits nothing after its last stretch up to here: stopped then, it costs nothing
        // once its last particle has faded, for the rest of its time. One that also emits over
        // time goes on as it was.
        const engine::ParticleSettings& emits = effects[i]->settings;
        if (emits.rateOverTime <= 0 && emits.burst <= 0) effects[i]->stopAfterNextEmission();
        world().destroy(&trail, kTrailLifetime);
    }
    if (engine::GameObject* flight = projectileParticle.instance.get()) world().destroy(flight, kFlightEffectLifetime);
    if (burst) world().destroy(burst, kImpactLifetime);
    // Gone at the end of the frame: the contact of the step that follows this cast still lands.
    world().destroy(&gameObject());
}

void ProjectileFlight::reflect(engine::Reflector& r) {
    r.field("colliderRadius", colliderRadius);
    r.field("collideOffset", collideOffset);
    int n = impacts_;
    r.field("impacts", n);
}

void EffectProjectile::effectCreated(engine::GameObject& effect) {
    if (BattleManager::Instance) BattleManager::Instance->SoundCheck(&effect);
}

}  // namespace game
