// Frame time and rate over the last second, and the once-a-minute log line of the same figures.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace engine {

class FrameStats {
public:
    // One frame of `seconds` real time.
    void add(double seconds);
    double meanMs() const;   // over the frames of the last second
    double worstMs() const;
    double fps() const;
    // "16.7 ms  60 fps  (worst 20.1 ms)"
    std::string text() const;
    // The line for the log once a minute of real time has passed since the last one (or the start).
    std::optional<std::string> minuteLine();

private:
    std::deque<double> window_;  // seconds per frame, the last second's worth
    double windowSum_ = 0;
    double sinceLine_ = 0;
};

}  // namespace engine
