// A sliding second of frame times.
#include "engine/app/frame_stats.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

void FrameStats::add(double seconds) {
    if (!(seconds >= 0)) return;  // a clock step back or NaN says nothing of the frame
    window_.push_back(seconds);
    windowSum_ += seconds;
    // Drops old frames only while the rest still cover a full second: 0.5, 0.5, 0.25 sums to 1.25
    // and stays whole, but another 0.25 makes 1.5 and drops the first. The newest frame stays
    // however long it is.
    while (window_.size() > 1 && windowSum_ - window_.front() >= 1.0) {
        windowSum_ -= window_.front();
        window_.pop_front();
    }
    sinceLine_ += seconds;
}

double FrameStats::meanMs() const { return window_.empty() ? 0 : 1000.0 * windowSum_ / static_cast<double>(window_.size()); }

double FrameStats::worstMs() const {
    return window_.empty() ? 0 : 1000.0 * *std::max_element(window_.begin(), window_.end());
}

// Tests the sum, not the count, since a window of zero-length frames would divide by zero.
double FrameStats::fps() const { return windowSum_ > 0 ? static_cast<double>(window_.size()) / windowSum_ : 0; }

std::string FrameStats::text() const {
    char b[96];
    std::snprintf(b, sizeof b, "%.1f ms  %.0f fps  (worst %.1f ms)", meanMs(), fps(), worstMs());
    return b;
}

std::optional<std::string> FrameStats::minuteLine() {
    if (sinceLine_ < 60.0) return std::nullopt;
    // Overshoot past 60 is discarded, so one 130-second frame yields a single line.
    sinceLine_ = 0;
    return "frame: " + text();
}

}  // namespace engine
