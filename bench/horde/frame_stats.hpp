// Median, mean, 99th percentile and worst of a series of frame times.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

struct FrameStats {
    double medianMs = 0;
    double meanMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
    size_t frames = 0;
};

// Nearest-rank percentiles; an empty series gives zeros.
FrameStats summarise(std::vector<double> milliseconds);

}  // namespace bench
