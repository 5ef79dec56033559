// Mean and 95th percentile of a series of frame times.
#pragma once

#include <vector>

namespace bench {

struct FrameStats {
    double meanMs = 0;
    double p95Ms = 0;
};

FrameStats summarise(std::vector<double> milliseconds);

}  // namespace bench
