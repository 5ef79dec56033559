// Integer arithmetic on values that outside input can push to the ends of the int range: the result
// stops at the end instead of wrapping (which is undefined for signed ints).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace engine {

inline int saturatingSub(int a, int b) {
    const int64_t r = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    return static_cast<int>(std::clamp<int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace engine
