// Touch phases, the pairing of touch 0 with mouse button 0, orientation and safe area.
#include "engine/input/input.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using InputTest = testing_support::WorldTest;

// Writes pointer, orientation and screen state into the fixture's scripted input, runs a frame,
// and checks what the world's Input reports. The frame between writing and reading is needed,
// because phases and edges describe the change from one frame to the next. The tests follow one
// touch from press to release, then the kept screen orientation, then the safe area.
TEST_F(InputTest, TouchPhasesFollowThePointer) {
    auto& in = world.input();
    input.press({10, 20});
    frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, engine::TouchPhase::Began);
    EXPECT_TRUE(in.mouseButtonDown());
    frames(1);
    EXPECT_EQ(in.touch(0).phase, engine::TouchPhase::Stationary);
    EXPECT_FALSE(in.mouseButtonDown());
    EXPECT_TRUE(in.mouseButton());
    input.move({15, 20});
    frames(1);
    EXPECT_EQ(in.touch(0).phase, engine::TouchPhase::Moved);
    // The movement since the last frame: from x 10 to x 15 gives 5, with y unchanged.
    EXPECT_EQ(in.touch(0).deltaPosition, (engine::Vec2{5, 0}));
    EXPECT_EQ(in.mousePosition(), (engine::Vec2{15, 20}));
    input.release({15, 20});
    frames(1);
    // The released touch is still counted in this frame, together with the mouse-up edge, and is
    // gone one frame later.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(in.mouseButtonUp());
    frames(1);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.mouseButton());
}

TEST_F(InputTest, FlatOrientationsKeepTheLastScreenOrientation) {
    input.state.orientation = engine::DeviceOrientation::LandscapeLeft;
    frames(1);
    // Lying flat says nothing about which way the screen is turned, so the device reading changes
    // while the screen keeps LandscapeLeft.
    input.state.orientation = engine::DeviceOrientation::FaceUp;
    frames(1);
    EXPECT_EQ(world.input().deviceOrientation(), engine::DeviceOrientation::FaceUp);
    EXPECT_EQ(world.input().screenOrientation(), engine::DeviceOrientation::LandscapeLeft);
}

TEST_F(InputTest, SafeAreaIsTheWholeScreenUnlessReported) {
    input.state.screenWidth = 800;
    input.state.screenHeight = 600;
    frames(1);
    EXPECT_EQ(world.input().safeArea(), (engine::Rect{0, 0, 800, 600}));
    input.state.hasSafeArea = true;
    // Read only together with the flag above. It leaves 40 free at either end of the height: 40 +
    // 520 + 40 = 600.
    input.state.safeArea = {0, 40, 800, 520};
    frames(1);
    EXPECT_EQ(world.input().safeArea(), (engine::Rect{0, 40, 800, 520}));
}

}  // namespace
