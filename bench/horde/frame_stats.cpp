// Frame-time statistics.
#include "bench/horde/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bench {

FrameStats summarise(std::vector<double> ms) {
    FrameStats s;
    if (ms.empty()) return s;
    s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the smallest value with at least 95 % of the samples at or below it.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(ms.size())));
    s.p95Ms = ms[std::min(ms.size(), std::max<size_t>(rank, 1)) - 1];
    return s;
}

}  // namespace bench
