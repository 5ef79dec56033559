// Graphics quality level and the requested frame rate; the world's services own one.
#pragma once

namespace engine {

class QualitySettings {
public:
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 5;
    // The level before anyone sets one; the game sets its stored choice at every start.
    static constexpr int kDefaultLevel = 2;

    int level() const { return level_; }
    // Out-of-range levels are clamped to [kLowest, kHighest], so any stored number is usable.
    void setLevel(int level);

    // Frames per second the main loop aims for; -1 lets the platform decide (vsync or uncapped).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int framesPerSecond);

private:
    int level_ = kDefaultLevel;
    int targetFrameRate_ = -1;
};

}  // namespace engine
