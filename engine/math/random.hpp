// The one seedable random generator of the game, so a seeded run is reproducible.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    // Integer in [min, max): max excluded; when max <= min the result is min.
    int range(int min, int max);
    // Float in [min, max]: both ends included.
    float range(float min, float max);
    // Float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

    uint64_t nextU64();

private:
    uint64_t state_[4]{};
};

// The process-wide generator the engine and the game draw from.
Random& random();

}  // namespace engine
