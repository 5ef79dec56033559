// Graphics quality clamping and the frame-rate request.
#include "engine/app/quality_settings.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace engine {
namespace {

// Checks that quality requests are clamped into 0 to 5 and that frame-rate requests of zero or
// less read back as -1, meaning no cap.
TEST(QualitySettings, LevelIsClampedToTheSupportedRange) {
    // Pairs of requested and applied level: both ends, one step beyond each (-1 gives 0, 6 gives
    // 5) and the extremes of int.
    const std::pair<int, int> cases[] = {
        {1, 1}, {2, 2}, {5, 5}, {0, 0}, {-1, 0}, {6, 5},
        {std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::max(), 5}};
    QualitySettings settings;
    EXPECT_EQ(settings.level(), QualitySettings::kDefaultLevel);
    for (auto [requested, applied] : cases) {
        settings.setLevel(requested);
        EXPECT_EQ(settings.level(), applied) << "requested " << requested;
    }
}

TEST(QualitySettings, NonPositiveFrameRateMeansNoCap) {
    QualitySettings settings;
    EXPECT_EQ(settings.targetFrameRate(), -1);
    settings.setTargetFrameRate(60);
    EXPECT_EQ(settings.targetFrameRate(), 60);
    settings.setTargetFrameRate(0);
    EXPECT_EQ(settings.targetFrameRate(), -1);
    // Sets a real cap first, so the -1 below must come from the -7 and not from the earlier reset.
    settings.setTargetFrameRate(30);
    settings.setTargetFrameRate(-7);
    EXPECT_EQ(settings.targetFrameRate(), -1);
}

}  // namespace
}  // namespace engine
