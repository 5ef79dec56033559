// The floor's world and its frame.
#include "bench/horde/floor_world.hpp"

#include <algorithm>

#include "bench/horde/cpu_clock.hpp"
#include "bench/horde/horde_battle.hpp"
#include "engine/math/quat.hpp"

namespace bench {

namespace {
// Walks kinematic capsules at the player and fires spheres at them in a bare physics world. A
// frame starts its clock before anything else, so refilling, walking and casting count along with
// the physics steps. Accumulated frame time decides how many steps run. A shot is removed when its
// cast finds a hit, and the next frame's refill replaces it from the muzzle.
constexpr float kStep = 0.02f;          // seconds, as the engine steps
constexpr float kFrame = 1.0f / 60.0f;  // seconds
constexpr float kWalkSpeed = 1.5f;      // metres per second
constexpr float kShotSpeed = 150;       // metres per second, about what the gun gives a bullet
constexpr int kShotLayer = 8, kWalkerLayer = 9;
}  // namespace

FloorWorld::FloorWorld(const FloorSettings& settings) : settings_(settings) {
    // Shots made in the same refill start at one point, so they would otherwise collide with each
    // other there.
    world_.setLayerCollision(kShotLayer, kShotLayer, false);
    engine::BodyDesc ground;  // the battlefield's ground, a plane as in the game
    ground.shapes = {engine::ShapeDesc::plane()};
    ground.layer = kWalkerLayer;
    world_.createBody(ground);
    for (int i = 0; i < settings.walkers; ++i) {
        engine::BodyDesc d;
        d.shapes = {engine::ShapeDesc::capsule(0.35f, 1.8f)};
        // Neither gravity nor a hit moves a kinematic body; step() places it by pose.
        d.kinematic = true;
        d.layer = kWalkerLayer;
        d.position = floorStartSpot(i);
        walkers_.push_back(world_.createBody(d));
    }
}

// 52 / 2.2 rounds down to 23, plus one is 24 columns. So i = 25 is column 1 of row 1: x = -23.8, z
// = -38.2.
engine::Vec3 floorStartSpot(int i) {
    const int columns = static_cast<int>(2 * HordeBattle::kHalfWidth / HordeBattle::kSpacing) + 1;
    return {-HordeBattle::kHalfWidth + HordeBattle::kSpacing * static_cast<float>(i % columns), 0.9f,
            HordeBattle::kNearZ - 6 - HordeBattle::kSpacing * static_cast<float>(i / columns)};
}

// Advances the caller's generator, so successive calls give different spots.
engine::Vec3 floorFarSpot(uint64_t& rng) {
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    const float u = static_cast<float>(rng >> 40) / static_cast<float>(1u << 24);
    return {(u * 2 - 1) * HordeBattle::kHalfWidth, 0.9f, HordeBattle::kFarZ + u * 10};
}

void FloorWorld::refill() {
    while (static_cast<int>(shots_.size()) < settings_.projectiles && !walkers_.empty()) {
        // The stride scatters successive targets over the rows: with 1000 walkers the first three
        // are 0, 919 and 838. As 7919 is prime, it reaches each walker unless their count is a
        // multiple of it.
        const engine::BodyPose target = world_.getPose(walkers_[nextTarget_++ * 7919 % walkers_.size()]);
        engine::BodyDesc d;
        d.shapes = {engine::ShapeDesc::sphere(0.15f)};
        d.mass = 0.35f;
        d.layer = kShotLayer;
        d.position = settings_.muzzle;
        const engine::BodyId id = world_.createBody(d);
        // Poses are at the capsule's centre, 0.9 m up, so the aim is 1.1 m above the ground.
        world_.setVelocity(id, (target.position + engine::Vec3{0, 0.2f, 0} - settings_.muzzle).normalized() * kShotSpeed);
        shots_.push_back(id);
    }
}

void FloorWorld::step() {
    const engine::Vec3 player = settings_.player;
    for (engine::BodyId w : walkers_) {
        const engine::BodyPose p = world_.getPose(w);
        engine::Vec3 to{player.x - p.position.x, 0, player.z - p.position.z};
        if (to.length() <= HordeBattle::kRecycleDistance) {
            world_.setPose(w, floorFarSpot(rng_), p.rotation);
            continue;
        }
        // 0.03 m per step. Height stays as it was, because the direction has no vertical part.
        world_.setPose(w, p.position + to.normalized() * (kWalkSpeed * kStep), p.rotation);
    }
    // Look-ahead of each projectile, as the game's do, then the step.
    std::vector<engine::BodyId> spent;
    for (engine::BodyId s : shots_) {
        const engine::Vec3 v = world_.velocity(s);
        const engine::BodyPose p = world_.getPose(s);
        const engine::Vec3 dir = (v + world_.gravity() * kStep).normalized();
        // At 150 m/s the cast covers the 3 m of the coming step, so a hit is found before the shot
        // could pass through a thin body.
        if (p.position.y < -20 || world_.sphereCast(p.position, 0.15f, dir, v.length() * kStep)) spent.push_back(s);
    }
    for (engine::BodyId id : spent) {
        world_.destroyBody(id);
        std::erase(shots_, id);
    }
    world_.step(kStep);
}

double FloorWorld::frame() {
    const double t0 = threadCpuMs();
    refill();
    accumulator_ += kFrame;
    // The first frame holds only 0.0167 s, less than a step, so its cost is the refill alone.
    while (accumulator_ >= kStep - 1e-7) {
        accumulator_ -= kStep;
        step();
    }
    return threadCpuMs() - t0;
}

}  // namespace bench
