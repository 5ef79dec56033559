// Tap-fire readiness and the special-kind state of the gun, stored as 32-bit integers.
#pragma once

#include <cstdint>

namespace game {

// START: a tap shot was fired and the cool-down runs. END: the cool-down is over, a tap may fire.
enum class BulletState : int32_t { START = 0, END = 1 };

// DEACTIVE: the standard kind (an offer may be pending). ACTIVE: an accepted special kind runs.
enum class BulletEffect : int32_t { DEACTIVE = 0, ACTIVE = 1 };

}  // namespace game
