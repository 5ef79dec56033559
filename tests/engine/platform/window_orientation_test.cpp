// The window standing in for a phone: its aspect gives the orientation, the turn key swaps its sides.
#include <gtest/gtest.h>

#include "engine/platform/window_orientation.hpp"

namespace {

using engine::DeviceOrientation;
using engine::WindowSize;

// One table row: a window size and the orientation it must be read as.
struct WindowOrientationCase {
    int w, h;
    DeviceOrientation expected;
};

class WindowOrientationTest : public ::testing::TestWithParam<WindowOrientationCase> {};

TEST_P(WindowOrientationTest, LandscapeLeftOnlyWhenWiderThanTall) {
    EXPECT_EQ(engine::orientationForSize(GetParam().w, GetParam().h), GetParam().expected);
}

// The square 800 x 800 counts as portrait and one more pixel of width makes it landscape, so the
// comparison has to stay strict.
INSTANTIATE_TEST_SUITE_P(Table, WindowOrientationTest,
                         ::testing::Values(WindowOrientationCase{1280, 720, DeviceOrientation::LandscapeLeft},
                                           WindowOrientationCase{540, 960, DeviceOrientation::Portrait},
                                           WindowOrientationCase{800, 800, DeviceOrientation::Portrait},
                                           WindowOrientationCase{801, 800, DeviceOrientation::LandscapeLeft}));

TEST(TurnedSize, SwapsTheSidesWhenTheDisplayHasRoom) {
    EXPECT_EQ(engine::turnedSize({540, 960}, {1920, 1040}), (WindowSize{960, 540}));
    // An empty usable size sets no limit, so the swapped sides come back unshrunk.
    EXPECT_EQ(engine::turnedSize({540, 960}, {}), (WindowSize{960, 540}));
}

TEST(TurnedSize, ShrinksKeepingTheAspectWhenTheTurnedWindowWouldNotFit) {
    WindowSize t = engine::turnedSize({1280, 720}, {1920, 1000});  // 720 x 1280 is too tall
    EXPECT_EQ(t.height, 1000);
    // The height is cut from 1280 to 1000 and the width follows: 720 * 1000 / 1280 = 562.5, with
    // the half pixel dropped.
    EXPECT_EQ(t.width, 562);
    EXPECT_LT(t.width, t.height);
}

}  // namespace

struct PhoneSizeCase {
    WindowSize usable, expected;
};
class PhoneWindowSizeTest : public ::testing::TestWithParam<PhoneSizeCase> {};

// 9:16 at the largest size within 90 % of the usable area, whichever side limits it.
TEST_P(PhoneWindowSizeTest, LargestUprightPhoneInNinetyPercentOfTheDisplay) {
    const WindowSize s = engine::phoneWindowSize(GetParam().usable);
    EXPECT_EQ(s, GetParam().expected);
    // The row without a display expects a fixed 540 x 960, which could not pass a check against 90
    // % of zero.
    if (GetParam().usable.width > 0) {
        EXPECT_LE(s.width, GetParam().usable.width * 0.9);
        EXPECT_LE(s.height, GetParam().usable.height * 0.9);
    }
}

// For 1280 x 720 the height gives 0.9 * 720 = 648 and the width 648 * 9 / 16 = 364.5, cut to 364.
// For 500 x 2000 the width gives 450 and the height 450 * 16 / 9 = 800.
INSTANTIATE_TEST_SUITE_P(Displays, PhoneWindowSizeTest,
                         ::testing::Values(PhoneSizeCase{{1280, 720}, {364, 648}},     // height limits
                                           PhoneSizeCase{{1920, 1040}, {526, 936}},
                                           PhoneSizeCase{{500, 2000}, {450, 800}},     // width limits
                                           PhoneSizeCase{{}, {540, 960}}));            // no display known

TEST(RememberedSize, ReadsBackWhatWasWrittenAndRefusesWhatNoLongerFits) {
    const WindowSize usable{1920, 1040};
    EXPECT_EQ(engine::parseRememberedSize(engine::rememberedSizeText({600, 900}), usable), (WindowSize{600, 900}));
    // Leading blanks and a trailing newline are accepted, so a line read whole from a file still
    // parses.
    EXPECT_EQ(engine::parseRememberedSize(" 600 900\n", usable), (WindowSize{600, 900}));
    // Refused in turn: empty text, a missing or non-numeric height, a third value, a negative
    // side, a size too small, one wider than 1920, one taller than 1040, and a number too large
    // for an int.
    for (const char* bad : {"", "600", "600 x", "600 900 1", "-600 900", "10 20", "2500 900", "600 1100",
                            "99999999999999999999 9"})
        EXPECT_FALSE(engine::parseRememberedSize(bad, usable).has_value()) << bad;
}
