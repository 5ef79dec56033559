// The desktop extras of the input (right button edges, the wheel counted once) and several scripted
// fingers as separate touches.
#include <gtest/gtest.h>

#include "engine/input/input.hpp"

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Feeds an Input from a scripted source and reads back buttons, wheel and touches, without a
// world. A test changes the source's state and then calls frame(); edges and phases come from
// comparing one frame with the one before, so changes made between two frames are seen together.
class InputExtras : public ::testing::Test {
protected:
    // Both members are built by the time the body runs, so src can be passed although it is
    // declared after in.
    InputExtras() { in.setSource(&src); }
    void frame() { in.beginFrame(); }
    engine::Input in;
    engine::ScriptedInputSource src;
};

TEST_F(InputExtras, RightButtonHasDownAndUpEdgesAndMakesNoTouch) {
    src.state.secondaryDown = true;
    src.state.secondaryPosition = {10, 20};
    frame();
    EXPECT_TRUE(in.secondaryButtonDown());
    EXPECT_TRUE(in.secondaryButton());
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.mouseButton());
    // Nothing changed in the source, so the down edge is over while the button still reads as
    // held.
    frame();
    EXPECT_FALSE(in.secondaryButtonDown());
    EXPECT_TRUE(in.secondaryButton());
    src.state.secondaryDown = false;
    frame();
    EXPECT_TRUE(in.secondaryButtonUp());
    frame();
    EXPECT_FALSE(in.secondaryButtonUp());
}

TEST_F(InputExtras, WheelNotchesCountInOneFrameOnly) {
    src.state.wheel = {0, 2};
    frame();
    EXPECT_EQ(in.wheelDelta(), (Vec2{0, 2}));
    // The test does not reset the wheel itself. If the notches were counted again, one turn would
    // scroll on every frame.
    frame();
    EXPECT_EQ(in.wheelDelta(), Vec2{});
}

TEST_F(InputExtras, ScriptedFingersAreSeparateTouchesInOrderOfTheirIds) {
    src.fingerDown(0, {100, 100});
    frame();
    src.fingerDown(1, {500, 500});
    src.fingerMove(0, {120, 100});
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
    EXPECT_EQ(in.mousePosition(), (Vec2{120, 100})) << "the first finger drives the mouse";
    src.fingerUp(1);
    frame();
    // A lifted finger stays listed for one frame so that its Ended phase can be read; the next
    // frame drops it.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_TRUE(in.mouseButton());
}

}  // namespace
