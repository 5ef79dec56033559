// The desktop extras beside the touches: the right button and the wheel never make touches, and the
// space bar's finger takes a pointer id like any finger.
#include <gtest/gtest.h>

#include "engine/platform/pointer_tracker.hpp"

namespace {

using engine::RawInput;
using engine::Vec2;

RawInput sample(engine::PointerTracker& t) {
    RawInput raw;
    t.sample(raw);
    return raw;
}

TEST(PointerTrackerExtras, WheelNotchesAddUpWithinAFrameAndCountOnce) {
    engine::PointerTracker t;
    t.wheel({0, 1});
    t.wheel({0, 2});
    t.wheel({-1, 0});
    RawInput raw = sample(t);
    EXPECT_EQ(raw.wheel, (Vec2{-1, 3}));
    EXPECT_TRUE(raw.pointers.empty());
    EXPECT_EQ(sample(t).wheel, Vec2{});
}

TEST(PointerTrackerExtras, RightButtonFollowsTheMouseAndAQuickClickShowsForOneFrame) {
    engine::PointerTracker t;
    t.secondaryDown({10, 10});
    t.mouseMoved({50, 60});
    RawInput raw = sample(t);
    EXPECT_TRUE(raw.secondaryDown);
    EXPECT_EQ(raw.secondaryPosition, (Vec2{50, 60}));
    EXPECT_TRUE(raw.pointers.empty()) << "the right button is no touch";
    t.secondaryUp({55, 60});
    EXPECT_FALSE(sample(t).secondaryDown);

    t.secondaryDown({1, 1});
    t.secondaryUp({2, 2});
    EXPECT_TRUE(sample(t).secondaryDown);
    EXPECT_FALSE(sample(t).secondaryDown);
}

TEST(PointerTrackerExtras, KeyFingerIsTouchZeroWhenFreeAndLetsGoOnRelease) {
    engine::PointerTracker t;
    t.keyFingerDown({540, 960});
    RawInput raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 1u);
    EXPECT_EQ(raw.pointers[0].id, 0);
    EXPECT_EQ(raw.pointers[0].position, (Vec2{540, 960}));
    t.keyFingerUp();
    EXPECT_TRUE(sample(t).pointers.empty());

    // With the left button held the key finger is a second finger; a tap of the key within one
    // frame is still seen.
    t.mouseDown({10, 10});
    t.keyFingerDown({540, 960});
    t.keyFingerUp();
    raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 2u);
    EXPECT_EQ(raw.pointers[1].id, 1);
    EXPECT_EQ(sample(t).pointers.size(), 1u);
}

}  // namespace
