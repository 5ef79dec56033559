// Game time of the running world: delta time, time scale, the fixed physics step, frame count.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;              // game seconds since the world started
    double unscaledTime = 0;      // real seconds
    float deltaTime = 0;          // game seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame, capped
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // game seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    uint64_t fixedStepCount = 0;
};

// Static view of the current world's time, for component code.
class Time {
public:
    // Inside a physics-step hook this is the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace engine
