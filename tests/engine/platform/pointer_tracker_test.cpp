// The desktop's pointers: the mouse as pointer 0, fingers on the lowest free ids, and presses
// shorter than a frame still seen.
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

TEST(PointerTracker, TheHeldLeftButtonIsPointerZeroWhereTheMouseIs) {
    engine::PointerTracker t;
    t.mouseMoved({5, 5});
    EXPECT_TRUE(sample(t).pointers.empty());
    t.mouseDown({10, 20});
    t.mouseMoved({30, 40});
    RawInput raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 1u);
    EXPECT_EQ(raw.pointers[0].id, 0);
    EXPECT_EQ(raw.pointers[0].position, (Vec2{30, 40}));
    EXPECT_EQ(raw.hoverPosition, (Vec2{30, 40}));
    t.mouseUp({31, 41});
    raw = sample(t);
    EXPECT_TRUE(raw.pointers.empty());
    EXPECT_EQ(raw.hoverPosition, (Vec2{31, 41}));
}

TEST(PointerTracker, AClickWithinOneFrameIsStillDownForOneFrame) {
    engine::PointerTracker t;
    t.mouseDown({100, 100});
    t.mouseUp({100, 100});
    RawInput first = sample(t);
    ASSERT_EQ(first.pointers.size(), 1u);
    EXPECT_EQ(first.pointers[0].position, (Vec2{100, 100}));
    EXPECT_TRUE(sample(t).pointers.empty());
}

TEST(PointerTracker, FingersTakeTheLowestFreeIds) {
    engine::PointerTracker t;
    t.fingerDown(9001, {1, 1});  // the first finger is pointer 0, like the first touch on a phone
    t.mouseDown({2, 2});          // then the mouse takes 1
    t.fingerDown(9002, {3, 3});
    RawInput raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 3u);
    EXPECT_EQ(raw.pointers[0].id, 0);
    EXPECT_EQ(raw.pointers[1].id, 1);
    EXPECT_EQ(raw.pointers[2].id, 2);
    t.fingerUp(9001, {1, 1});
    sample(t);
    t.fingerDown(9003, {4, 4});  // the freed 0 is given out again; the others keep theirs
    raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 3u);
    for (auto& p : raw.pointers) {
        if (p.position == Vec2{2, 2}) {
            EXPECT_EQ(p.id, 1);
        } else if (p.position == Vec2{3, 3}) {
            EXPECT_EQ(p.id, 2);
        } else {
            EXPECT_EQ(p.id, 0);
        }
    }
}

TEST(PointerTracker, FingersMoveAndLiftByTheirOwnIds) {
    engine::PointerTracker t;
    t.fingerDown(-5, {1, 1});  // system ids may be any number, negative ones too
    t.fingerDown(7, {2, 2});
    t.fingerMoved(-5, {10, 10});
    RawInput raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 2u);
    EXPECT_EQ(raw.pointers[0].position, (Vec2{10, 10}));
    t.fingerUp(7, {2, 2});
    t.mouseMoved({50, 50});  // the mouse moving does not move a finger
    raw = sample(t);
    ASSERT_EQ(raw.pointers.size(), 1u);
    EXPECT_EQ(raw.pointers[0].position, (Vec2{10, 10}));
}

// The desktop extras beside the touches: the right button and the wheel never make touches, and the
// space bar's finger takes a pointer id like any finger.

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
