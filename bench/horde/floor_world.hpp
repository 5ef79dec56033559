// The floor: what any horde of this size costs at least. The physics back-end alone holds the
// ground, one kinematic capsule per skeleton walked straight at the player, and the same number of
// projectiles looking ahead with sphere casts and refilled as they land: no scene, no game.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/physics/physics_world.hpp"

namespace bench {

struct FloorSettings {
    int walkers = 1000;
    int projectiles = 20;
    engine::Vec3 player{0, 0, -20};
    engine::Vec3 muzzle{0, 2, -20};
};

// Where floor walker `i` starts (on the horde's own starting grid, at a capsule's half height) and
// where a floor walker that reached the player starts again (drawn from `rng`): both floors walk the
// same way.
engine::Vec3 floorStartSpot(int i);
engine::Vec3 floorFarSpot(uint64_t& rng);

class FloorWorld {
public:
    explicit FloorWorld(const FloorSettings& settings);

    // One 60 Hz frame (its physics steps, and the steering and casts around them); returns the
    // milliseconds of this thread's CPU time it took, timed as the game's frames are.
    double frame();
    size_t bodies() const { return world_.bodyCount(); }

private:
    struct Shot {
        engine::BodyId id;
    };
    void step();
    void refill();

    FloorSettings settings_;
    // Bullet's default pair search: cheaper than the game's for these few moving shapes, so the
    // floor stays the lowest it can be. Every walker's bounds at every move, as raw Bullet pays them.
    engine::PhysicsWorld world_{engine::PhysicsWorld::PairSearch::AsBodiesMove,
                                engine::PhysicsWorld::CrowdBounds::EveryMove};
    std::vector<engine::BodyId> walkers_;
    std::vector<engine::BodyId> shots_;
    double accumulator_ = 0;
    uint64_t rng_ = 12345;
    size_t nextTarget_ = 0;
};

}  // namespace bench
