// Bullet alone: a physics world holding copies of every body of the horde battle, driven the way
// the game drives them (walkers steered at the player, shields carried along, projectiles looking
// ahead and refilled), so that only the simulation steps themselves are timed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/physics/physics_world.hpp"

namespace bench {

class HordeBattle;

class BulletReplica {
public:
    explicit BulletReplica(HordeBattle& battle);

    // One 60 Hz frame: the physics steps that frame would run; returns the milliseconds spent in them.
    double frame();
    size_t bodies() const { return world_.bodyCount(); }
    size_t walkers() const { return walkers_.size(); }

private:
    struct Walker {
        engine::BodyId id;
        float speed;  // metres per second
    };
    struct Follower {
        engine::BodyId id;
        size_t walker;        // index into walkers_
        engine::Vec3 offset;  // in the walker's frame
        engine::Quat turn;
    };
    struct Shot {
        engine::BodyId id;
        float radius;
    };
    double step();
    void steer();
    void carryFollowers();
    void lookAhead();
    void refill();
    engine::Vec3 farSpot();

    engine::PhysicsWorld world_;
    std::vector<Walker> walkers_;
    std::vector<Follower> followers_;
    std::vector<Shot> shots_;
    size_t wantedShots_ = 0;
    engine::Vec3 player_;
    engine::Vec3 muzzle_;
    double accumulator_ = 0;
    uint64_t rng_ = 12345;
    size_t nextTarget_ = 0;
};

}  // namespace bench
