// Bounds on what a flag or a script line may ask of a run, so that no request overflows a frame count
// or a screen buffer, and every run ends in reasonable time.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr double kMaxRunSeconds = 86400;    // one day of play
inline constexpr double kMinFrameSeconds = 1e-4;   // the finest fixed frame a run may use
inline constexpr int kMaxFrameCount = 5184000;     // one day of frames at 60 a second
inline constexpr int kMaxScreenSide = 8192;        // pixels; beyond every phone and desktop screen
inline constexpr double kMaxPointerCoordinate = 1e6;  // pixels, far outside any screen

// Whole frames of `frameSeconds` covering `seconds`; the tolerance keeps 1.0 / (1/60) at 60.
// Both values are within the bounds above, so the count fits easily.
inline int64_t framesCovering(double seconds, double frameSeconds) {
    return static_cast<int64_t>(std::ceil(seconds / frameSeconds - 1e-4));
}

}  // namespace engine
