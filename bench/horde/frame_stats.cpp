// Frame-time statistics.
#include "bench/horde/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bench {

namespace {
// The smallest value with at least `share` of the samples at or below it.
double rank(const std::vector<double>& sorted, double share) {
    const size_t r = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(r, 1)) - 1];
}
}  // namespace

FrameStats summarise(std::vector<double> ms) {
    FrameStats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    s.medianMs = rank(ms, 0.5);
    s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    s.p99Ms = rank(ms, 0.99);
    s.worstMs = ms.back();
    s.frames = ms.size();
    return s;
}

}  // namespace bench
