// The window standing in for a phone: its aspect gives the orientation, the turn key swaps its sides.
#include <gtest/gtest.h>

#include "engine/platform/window_orientation.hpp"

namespace {

using engine::DeviceOrientation;
using engine::WindowSize;

struct WindowOrientationCase {
    int w, h;
    DeviceOrientation expected;
};

class WindowOrientationTest : public ::testing::TestWithParam<WindowOrientationCase> {};

TEST_P(WindowOrientationTest, LandscapeLeftOnlyWhenWiderThanTall) {
    EXPECT_EQ(engine::orientationForSize(GetParam().w, GetParam().h), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowOrientationTest,
                         ::testing::Values(WindowOrientationCase{1280, 720, DeviceOrientation::LandscapeLeft},
                                           WindowOrientationCase{540, 960, DeviceOrientation::Portrait},
                                           WindowOrientationCase{800, 800, DeviceOrientation::Portrait},
                                           WindowOrientationCase{801, 800, DeviceOrientation::LandscapeLeft}));

TEST(TurnedSize, SwapsTheSidesWhenTheDisplayHasRoom) {
    EXPECT_EQ(engine::turnedSize({540, 960}, {1920, 1040}), (WindowSize{960, 540}));
    EXPECT_EQ(engine::turnedSize({540, 960}, {}), (WindowSize{960, 540}));
}

TEST(TurnedSize, ShrinksKeepingTheAspectWhenTheTurnedWindowWouldNotFit) {
    WindowSize t = engine::turnedSize({1280, 720}, {1920, 1000});  // 720 x 1280 is too tall
    EXPECT_EQ(t.height, 1000);
    EXPECT_EQ(t.width, 562);
    EXPECT_LT(t.width, t.height);
}

}  // namespace
