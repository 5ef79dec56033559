// Where the wave cycle stands, stored as a 32-bit integer.
#pragma once

#include <cstdint>

namespace game {

// SPAWNING: a wave routine is placing skeletons. WAITING: the whole wave has been placed.
// COUNTING: counting down to the next wave.
enum class SpawnState : int32_t { SPAWNING = 0, WAITING = 1, COUNTING = 2 };

}  // namespace game
