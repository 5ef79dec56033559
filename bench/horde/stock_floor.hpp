// The floor as stock Bullet gives it: the same walking and shooting as FloorWorld, written straight
// against Bullet's own world, broadphase and filters with nothing of the engine's between. It shows
// what the engine's physics layer adds or saves against plain Bullet. The targets are judged against
// FloorWorld: the engine's layer is what the game stands on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/horde/floor_world.hpp"

namespace bench {

class StockBulletFloor {
public:
    explicit StockBulletFloor(const FloorSettings& settings);
    ~StockBulletFloor();
    StockBulletFloor(const StockBulletFloor&) = delete;
    StockBulletFloor& operator=(const StockBulletFloor&) = delete;

    // One 60 Hz frame, timed as FloorWorld::frame is.
    double frame();
    size_t bodies() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
