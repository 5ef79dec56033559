// A simulated notch over another input source: reported as the safe area, cut to the screen.
#include "engine/input/safe_area_override.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Rect;

// Polls a safe-area override wrapped around a scripted source and checks that the given rectangle
// comes out cut to the screen, while pointers and screen size pass through. All rows run in one
// test, so the name tells which one failed.
struct Case {
    const char* name;
    int width, height;  // the screen the inner source reports
    Rect given;
    Rect reported;
};

TEST(SafeAreaOverrideTest, ReportsTheGivenSafeAreaCutToTheScreen) {
    // In the turned window 40 + 880 = 920 passes the height of 540, leaving 500. From -20 a width
    // of 600 ends at 580, cut to 0 through 540. A rectangle starting at 600 is pulled back to 540
    // with width 0, never a negative one.
    const Case cases[] = {
        {"Inside", 540, 960, {0, 40, 540, 880}, {0, 40, 540, 880}},
        {"AfterTheWindowTurned", 960, 540, {0, 40, 540, 880}, {0, 40, 540, 500}},
        {"PastTheLeftAndBottom", 540, 960, {-20, -10, 600, 500}, {0, 0, 540, 490}},
        {"OffTheScreen", 540, 960, {600, 0, 100, 100}, {540, 0, 0, 100}},
    };
    for (const Case& c : cases) {
        engine::ScriptedInputSource inner;
        inner.state.screenWidth = c.width;
        inner.state.screenHeight = c.height;
        inner.press({10, 20});
        engine::SafeAreaOverride notched(inner, c.given);
        engine::RawInput raw;
        notched.poll(raw);
        EXPECT_TRUE(raw.hasSafeArea) << c.name;
        EXPECT_EQ(raw.safeArea, c.reported) << c.name << ": " << raw.safeArea.x << "," << raw.safeArea.y << " "
                                            << raw.safeArea.width << "x" << raw.safeArea.height;
        ASSERT_EQ(raw.pointers.size(), 1u) << c.name << ": the inner input passes through";
        EXPECT_EQ(raw.screenWidth, c.width) << c.name;
    }
}

}  // namespace
