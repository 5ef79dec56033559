// Copying the horde's bodies and stepping them without the game.
#include "bench/horde/bullet_replica.hpp"

#include <algorithm>
#include <map>

#include "bench/horde/cpu_clock.hpp"
#include "bench/horde/horde_battle.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/weapons/projectile_flight.hpp"
#include "packages/ai/ai_agent.hpp"

namespace bench {

namespace {

// Rebuilds the battle's enabled bodies in a private physics world and sorts the copies by the game
// object behind them: dynamic agents become walkers, dynamic projectiles become shots, and bodies
// under a walker become followers. A frame tops up the shots, then runs whatever fixed steps the
// accumulated time allows. Each step steers walkers, places followers from the walkers' new poses
// and drops shots about to hit, in that order. Only then does the clock start, so the time
// returned covers the physics step alone.
constexpr float kStep = 0.02f;          // seconds, as the engine steps
constexpr float kFrame = 1.0f / 60.0f;  // seconds
// The push acts for one step on 0.35 kg, the mass refill() gives a shot: 2600 * 0.02 / 0.35 is
// about 148.6 m/s.
constexpr float kGunSpeed = 2600 * kStep / 0.35f;  // m/s a standard bullet leaves the muzzle at
constexpr float kSteering = 8;          // m/s², as the agents walk off a push

// The user data is a packed handle id. A slot that is empty or holds something other than a game
// object gives null, and the constructor then keeps the copy without a role.
engine::GameObject* objectOf(uint64_t userData) {
    return dynamic_cast<engine::GameObject*>(engine::detail::slotTable().get(engine::HandleId::unpack(userData)));
}

}  // namespace

// The player and muzzle positions are read once here, so later movement in the battle does not
// reach the replica.
BulletReplica::BulletReplica(HordeBattle& battle) : player_(battle.playerPosition()), muzzle_(battle.muzzlePosition()) {
    engine::PhysicsWorld& src = battle.world().physics().backend();
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = a; b < engine::kLayerCount; ++b) world_.setLayerCollision(a, b, src.layersCollide(a, b));
    world_.setGravity(src.gravity());

    std::map<engine::GameObject*, size_t> walkerOf;
    std::vector<std::pair<engine::BodyId, engine::GameObject*>> pending;  // bodies that may ride on a walker
    src.forEachBody([&](engine::BodyId id) {
        if (!src.isEnabled(id)) return;
        engine::BodyDesc d;
        d.shapes = src.shapes(id);
        d.mass = src.isKinematic(id) ? 0 : src.mass(id);
        d.kinematic = src.isKinematic(id);
        d.isTrigger = src.isTrigger(id);
        d.useGravity = src.usesGravity(id);
        d.layer = src.layer(id);
        d.scale = src.scale(id);
        const engine::BodyPose pose = src.getPose(id);
        d.position = pose.position;
        d.rotation = pose.rotation;
        const engine::BodyId copy = world_.createBody(d);
        // Shots already in flight keep their speed, which lookAhead() needs for its direction and
        // reach.
        if (src.isDynamic(id)) world_.setVelocity(copy, src.velocity(id));
        engine::GameObject* obj = objectOf(src.userData(id));
        if (!obj) return;
        if (src.isDynamic(id)) {
            if (auto* agent = obj->getComponent<ai::AIAgent>()) {
                // Taken before the push, so the size is the index this walker is about to get.
                walkerOf[obj] = walkers_.size();
                walkers_.push_back({copy, agent->WalkSpeed});
                return;
            }
            if (obj->getComponent<game::BulletProjectile>() || obj->getComponent<game::EffectProjectile>()) {
                // Stays 1 if the projectile has no sphere; with several spheres the last one
                // counts.
                float r = 1;
                for (const engine::ShapeDesc& s : d.shapes)
                    if (s.kind == engine::ShapeDesc::Sphere) r = s.radius;
                shots_.push_back({copy, r});
                return;
            }
        }
        // Kept for a second pass, because a shield may be visited before the walker it belongs to.
        pending.emplace_back(copy, obj);
    });
    // Shields and other bodies under a skeleton move with it.
    for (auto& [copy, obj] : pending) {
        auto* agent = obj->getComponentInParent<ai::AIAgent>();
        if (!agent) continue;
        auto it = walkerOf.find(&agent->gameObject());
        if (it == walkerOf.end()) continue;
        const engine::BodyPose w = world_.getPose(walkers_[it->second].id);
        const engine::BodyPose f = world_.getPose(copy);
        // The pose in the walker's frame, which carryFollowers() turns back into world space. With
        // an unturned walker at (0, 0, -40), a shield at (0.5, 1, -40) gets offset (0.5, 1, 0).
        followers_.push_back({copy, it->second, w.rotation.inverse() * (f.position - w.position),
                              w.rotation.inverse() * f.rotation});
    }
    // The shots in flight at copying time set the number refill() restores; with none, it creates
    // none.
    wantedShots_ = shots_.size();
}

// One draw sets both coordinates: the top 24 bits give u from 0 up to 1, so u = 0.5 gives x = 0
// and z = -135.
engine::Vec3 BulletReplica::farSpot() {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    const float u = static_cast<float>(rng_ >> 40) / static_cast<float>(1u << 24);
    return {(u * 2 - 1) * HordeBattle::kHalfWidth, 0.05f, HordeBattle::kFarZ + u * 10};
}

void BulletReplica::steer() {
    for (Walker& w : walkers_) {
        engine::BodyPose p = world_.getPose(w.id);
        engine::Vec3 to{player_.x - p.position.x, 0, player_.z - p.position.z};
        // Checked before normalising, so the direction below is never taken from a zero vector.
        if (to.length() <= HordeBattle::kRecycleDistance) {
            world_.setPose(w.id, farSpot(), p.rotation);
            world_.setVelocity(w.id, {});
            continue;
        }
        engine::Vec3 v = world_.velocity(w.id);
        engine::Vec3 want = to.normalized() * w.speed;
        engine::Vec3 flat{v.x, 0, v.z};
        engine::Vec3 d = want - flat;
        // At most 8 * 0.02 = 0.16 m/s of change per step, so a walker knocked to a standstill
        // needs ten steps to regain 1.5 m/s. Vertical speed is left to gravity and contacts.
        const float most = kSteering * kStep;
        if (d.length() > most) d = d.normalized() * most;
        world_.setVelocity(w.id, {v.x + d.x, v.y, v.z + d.z});
        world_.setAngularVelocity(w.id, {});
    }
}

void BulletReplica::carryFollowers() {
    for (const Follower& f : followers_) {
        const engine::BodyPose w = world_.getPose(walkers_[f.walker].id);
        world_.setPose(f.id, w.position + w.rotation * f.offset, w.rotation * f.turn);
    }
}

void BulletReplica::lookAhead() {
    // Gathered first, since erasing from shots_ inside the loop would invalidate its iteration.
    std::vector<engine::BodyId> spent;
    for (const Shot& s : shots_) {
        const engine::Vec3 v = world_.velocity(s.id);
        const engine::BodyPose p = world_.getPose(s.id);
        // Includes the speed gravity adds in the coming step; the cast reaches as far as the
        // current speed carries, about 3 m for a fresh shot.
        engine::Vec3 dir = (v + world_.gravity() * kStep).normalized();
        if (p.position.y < -20 || world_.sphereCast(p.position, s.radius, dir, v.length() * kStep)) spent.push_back(s.id);
    }
    for (engine::BodyId id : spent) {
        world_.destroyBody(id);
        std::erase_if(shots_, [id](const Shot& s) { return s.id == id; });
    }
}

void BulletReplica::refill() {
    // The check for walkers also keeps the modulo below from dividing by zero. Targets are taken
    // in turn.
    while (shots_.size() < wantedShots_ && !walkers_.empty()) {
        const engine::BodyPose target = world_.getPose(walkers_[nextTarget_++ % walkers_.size()].id);
        engine::BodyDesc d;
        d.shapes = {engine::ShapeDesc::sphere(0.15f)};
        d.mass = 0.35f;
        d.layer = 8;
        d.position = muzzle_;
        const engine::BodyId id = world_.createBody(d);
        world_.setVelocity(id, (target.position + engine::Vec3{0, 1.1f, 0} - muzzle_).normalized() * kGunSpeed);
        shots_.push_back({id, 0.15f});
    }
}

double BulletReplica::step() {
    steer();
    carryFollowers();
    lookAhead();
    const double t0 = threadCpuMs();
    world_.step(kStep);
    return threadCpuMs() - t0;
}

double BulletReplica::frame() {
    refill();
    double ms = 0;
    accumulator_ += kFrame;
    // The small slack keeps rounding from delaying a step. Six frames make five steps: the first
    // frame runs none, the next five one each.
    while (accumulator_ >= kStep - 1e-7) {
        accumulator_ -= kStep;
        ms += step();
    }
    return ms;
}

}  // namespace bench
