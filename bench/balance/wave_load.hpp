// The wave table read as a load on the gun: hit points per wave and per second of the wave cycle.
#pragma once

#include <string>
#include <vector>

#include "game/combat/combat_setup.hpp"

namespace bench {

struct WaveLoad {
    int index = 0;
    std::string name;
    int skeletons = 0;
    int hitPoints = 0;        // health plus shields, in damage points
    float placingSeconds = 0; // the wave routine's own pauses
    float cycleSeconds = 0;   // from this wave's start to the next one's
    float startSeconds = 0;   // after the first wave's start
    float loadPerSecond() const { return cycleSeconds > 0 ? static_cast<float>(hitPoints) / cycleSeconds : 0; }
};

// The waves a battle meets, in order, from its first one (entry 1) until `untilSeconds` after it,
// with the table's loop (after the last entry, entries 9 onward again).
std::vector<WaveLoad> waveLoads(const game::combat::CombatData& data, size_t spawnPoints, float untilSeconds);

}  // namespace bench
