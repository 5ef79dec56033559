// The gesture joystick: a pan over its base reports the deflection while dragged and zero once at
// the end; the move-to-start setting lets a press anywhere in its area start it.
#include "packages/gesture/gesture_joystick.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::Vec2;

// Drives a joystick on a 1000 by 1000 screen with simulated presses, moves and releases, running
// one frame after each so the world sees it. The joystick's callback appends every deflection to a
// list, and the tests check that list together with where the base and knob stand. Dead zone and
// pan threshold are set to known values, so that expected deflections can be worked out from pixel
// distances.
class GestureJoystickTest : public testing_support::WorldTest {
protected:
    GestureJoystickTest() {
        input.state.screenWidth = 1000;
        input.state.screenHeight = 1000;
        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        // One canvas unit is one pixel in this mode, so finger positions and anchored positions
        // can be compared directly.
        canvas->addComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        auto* area = world.createObject("Area", &canvas->transform());
        area->addComponent<engine::RectTransform>()->stretch();
        // Base of radius 100 resting at (300, 300): pixels, the canvas being pixel-sized.
        joystick = &gesture::GestureJoystick::create(*area, "base", "knob", {300, 300}, 100);
        // With no dead zone a deflection is simply distance over radius; the test of the shaping
        // sets its own value.
        joystick->deadZone = 0;
        joystick->panThresholdPixels = 5;
        joystick->setCallback([this](gesture::GestureJoystick&, Vec2 a) { reports.push_back(a); });
        frames(1);
    }
    // A pan still held at the end reports zero as the world goes: not into this fixture's list.
    ~GestureJoystickTest() override { joystick->setCallback({}); }
    void press(Vec2 p) {
        input.press(p);
        frames(1);
    }
    void move(Vec2 p) {
        input.move(p);
        frames(1);
    }
    void release() {
        // Lets go at the position the input state already holds, so the release adds no movement
        // of its own.
        input.release(input.state.hoverPosition);
        frames(1);
    }
    // Looks the base up by path, so it relies on the names the joystick gives its child objects; a
    // renamed child would make the find fail.
    Vec2 basePosition() { return world.find("Canvas/Area/Base")->getComponent<engine::RectTransform>()->anchoredPosition; }
    Vec2 knobPosition() { return world.find("Canvas/Area/Base/Knob")->getComponent<engine::RectTransform>()->anchoredPosition; }

    gesture::GestureJoystick* joystick = nullptr;
    std::vector<Vec2> reports;
};

TEST_F(GestureJoystickTest, PanReportsTheDeflectionWhileDraggedAndZeroOnceAtTheEnd) {
    press({300, 300});
    move({303, 300});  // under the pan threshold: no report yet
    EXPECT_TRUE(reports.empty());
    move({350, 300});
    ASSERT_EQ(reports.size(), 1u);
    // 50 pixels to the right over a radius of 100 gives 0.5.
    EXPECT_NEAR(reports.back().x, 0.5f, 1e-4);
    EXPECT_NEAR(reports.back().y, 0, 1e-4);
    // The finger is 200 pixels from the centre, twice the radius, so the deflection is cut from 2
    // to 1.
    move({300, 500});  // beyond the rim: length 1, straight up
    EXPECT_NEAR(reports.back().x, 0, 1e-4);
    EXPECT_NEAR(reports.back().y, 1, 1e-4);
    EXPECT_NEAR(knobPosition().y, 100, 1e-3) << "the knob stops at the rim";
    release();
    // Two reports from the moves past the threshold, then the zero from the release.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back(), Vec2{});
    EXPECT_EQ(knobPosition(), Vec2{});
    release();
    EXPECT_EQ(reports.size(), 3u) << "one zero report per pan";
}

TEST_F(GestureJoystickTest, DeadZoneAndPowerShapeTheAmount) {
    joystick->deadZone = 0.2f;
    joystick->power = 2;
    press({300, 300});
    // Ten pixels pass the pan threshold of 5, so the pan starts and a report comes, though the
    // dead zone makes it zero.
    move({310, 300});  // 0.1: inside the dead zone
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), Vec2{});
    move({360, 300});  // 0.6: (0.6 - 0.2) / 0.8 = 0.5, squared
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports.back().x, 0.25f, 1e-4);
}

TEST_F(GestureJoystickTest, PressOffTheBaseStartsNothingUnlessTheJoystickMovesToTheFinger) {
    press({700, 700});
    move({750, 700});
    release();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(basePosition(), (Vec2{300, 300}));

    joystick->MoveToGestureStartLocation = true;
    press({700, 700});
    // The base has jumped already on the press, before any movement could pass the pan threshold.
    EXPECT_EQ(basePosition(), (Vec2{700, 700}));
    move({700, 650});
    ASSERT_EQ(reports.size(), 1u);
    // The finger is 50 pixels below the moved base, not 350 above the resting one: -50 / 100 =
    // -0.5.
    EXPECT_NEAR(reports.back().y, -0.5f, 1e-4);
    release();
    EXPECT_EQ(basePosition(), (Vec2{300, 300})) << "back to rest after the pan";
}

TEST_F(GestureJoystickTest, DisablingMidPanReportsZeroSoNothingKeepsTurning) {
    press({300, 300});
    move({380, 300});
    ASSERT_EQ(reports.size(), 1u);
    // No frame runs before the checks, so the zero must be reported from within setEnabled itself.
    joystick->setEnabled(false);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), Vec2{});
    EXPECT_FALSE(joystick->panning());
}

TEST_F(GestureJoystickTest, ANewCallbackReplacesTheOld) {
    int first = 0, second = 0;
    joystick->setCallback([&](gesture::GestureJoystick&, Vec2) { ++first; });
    joystick->setCallback([&](gesture::GestureJoystick&, Vec2) { ++second; });
    press({300, 300});
    move({350, 300});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
