// Swipe aiming: one step per gesture toward limited target angles, the easing, and what stops it.
#include "game/controls/swipe_effect.hpp"

#include <gtest/gtest.h>

#include "tests/game/controls/aim_fixture.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::sameAngles;

// Relies on the base fixture leaving swipe aiming on. The extra frame lets the component start
// before a test places the rig or touches the screen.
class SwipeEffectTest : public testing_support::AimTest {
protected:
    SwipeEffectTest() {
        swipe = world.createObject("SwipeControl")->addComponent<game::SwipeEffect>();
        frames(1);
    }
    // The rig's angles just before a gesture (the step reads them, not the target).
    void rigAt(float pitch, float yaw) { rig->transform().setEulerAngles({pitch, yaw, 0}); }
    // A finger swipe of `d` pixels from the middle of the screen, in `steps` moved frames, then lifted.
    void swipeBy(Vec2 d, int steps = 1) {
        // The moves are spaced evenly and the last lands on from + d, so the release adds no
        // travel: two steps of a 100-pixel swipe visit 50 and 100.
        const Vec2 from{540, 960};
        input.press(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            input.move(from + d * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
        input.release(from + d);
        frames(1);
    }
    game::SwipeEffect* swipe = nullptr;
};

// The rig's angles are the base of the step, so each row fixes them first and expects the new
// target, not where the camera has got to.
struct StepCase {
    const char* name;
    float pitch, yaw;  // the rig before the swipe
    Vec2 swipe;        // pixels, y up
    float targetPitch, targetYaw;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
class SwipeStep : public SwipeEffectTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SwipeStep, OneSwipeStepsTheTargetWithinTheLimits) {
    const StepCase& c = GetParam();
    rigAt(c.pitch, c.yaw);
    swipeBy(c.swipe);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {c.targetPitch, c.targetYaw, 0}));
}

// A swipe right takes 10 from the yaw and a swipe left adds 10, held within 170 to 190: 185 + 10
// stops at 190. Pitch moves between 345 and 359. A swipe of 19 pixels is under the 20-pixel
// threshold, so the target stays at the start angles.
INSTANTIATE_TEST_SUITE_P(
    Table, SwipeStep,
    ::testing::Values(StepCase{"RightLowersTheYaw", 359, 180, {100, 0}, 359, 170},
                      StepCase{"RightStopsAtTheLeftLimit", 359, 170, {100, 0}, 359, 170},
                      StepCase{"LeftStopsAtTheRightLimit", 359, 185, {-100, 0}, 359, 190},
                      StepCase{"DownStepsThePitchToItsLimit", 359, 180, {0, -100}, 345, 180},
                      StepCase{"UpJumpsToItsLimit", 345, 180, {0, 100}, 359, 180},
                      StepCase{"DiagonalStepsBoth", 345, 180, {-100, 100}, 359, 190},
                      StepCase{"TooShortIsNoSwipe", 359, 180, {19, 0}, 359, 180}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(SwipeEffectTest, SlowSwipeStepsOnceAtTwentyPixelsInTheDirectionOfThatMoment) {
    rigAt(359, 180);
    const Vec2 from{540, 960};
    input.press(from);
    frames(1);
    input.move(from + Vec2{12, 0});
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {359, 180, 0}));
    input.move(from + Vec2{21, 0});  // a swipe now: right
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {359, 170, 0}));
    input.move(from + Vec2{21, -300});  // moving on, even reversing, does nothing more
    frames(1);
    input.move(from + Vec2{-300, 0});
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {359, 170, 0}));
    // The direction is taken from the touch's start, where (-300, 0) is Left. Taken from the
    // previous position it would be (-321, 300), which falls in the UpLeft band.
    EXPECT_EQ(game::SwipeEffect::SwipeDirection, game::Swipe::Left) << "still classified frame by frame";
}

TEST_F(SwipeEffectTest, CameraEasesTowardTheTargetAndSettlesOnIt) {
    rigAt(359, 180);
    swipeBy({100, 0});
    // Easing has already begun during the swipe's own frames, so the gap is measured now instead
    // of being assumed to be 10.
    const float firstGap = rigEuler().y - 170;
    EXPECT_GT(firstGap, 0);
    seconds(0.2f);
    EXPECT_LT(rigEuler().y - 170, firstGap) << "a fraction of the remaining way each frame";
    EXPECT_GT(rigEuler().y, 170);
    seconds(10);
    EXPECT_NEAR(rigEuler().y, 170, 1e-3);
}

TEST_F(SwipeEffectTest, SlowTimeKeepsTheEasingAtRealTimePace) {
    rigAt(359, 180);
    swipeBy({100, 0});
    // The swipe's frames have eased the rig a little. Putting it back while the target stays at
    // 170 gives both measurements the same 10-degree gap to start from.
    rigAt(359, 180);
    seconds(0.5f);
    const float normal = 180 - rigEuler().y;

    rigAt(359, 180);
    battle.slowTimeRateSkill = 2;
    engine::Time::setTimeScale(0.5f);
    seconds(0.5f);  // half a second of real time: a quarter of game time, at twice the rate
    // The time scale is static and not part of this test's world, so it goes back to 1 before the
    // check.
    engine::Time::setTimeScale(1);
    EXPECT_NEAR(180 - rigEuler().y, normal, 0.02f);
}

struct StillCase {
    const char* name;
    bool landscape, alive;
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }
class SwipeStill : public SwipeEffectTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(SwipeStill, NeitherStepsNorEases) {
    rigAt(359, 180);
    swipeBy({100, 0});
    // Leaves the rig partway to 170. With distance still to cover, easing that failed to stop
    // would show up in the angles below.
    frames(2);
    battle.deviceOrientationLandscape = GetParam().landscape;
    battle.ALIVE = GetParam().alive;
    const Vec3 where = rigEuler();
    // With the gate open this would raise the yaw target above 170, so an unchanged target shows
    // that the step was refused too.
    swipeBy({-100, 0});
    seconds(0.5f);
    EXPECT_TRUE(sameAngles(rigEuler(), where));
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {359, 170, 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, SwipeStill,
                         ::testing::Values(StillCase{"InLandscape", true, true}, StillCase{"AfterDeath", false, false}),
                         [](const ::testing::TestParamInfo<StillCase>& i) { return std::string(i.param.name); });

TEST_F(SwipeEffectTest, WheelNotchesAndARightDragStepLikeSwipes) {
    rigAt(359, 180);
    // The wheel takes the place of a whole swipe: one notch is one step, with the signs read as a
    // swipe's direction.
    input.state.wheel = {0, -1};  // toward the player: a swipe down
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {345, 180, 0}));
    rigAt(345, 180);
    input.state.wheel = {-1, 0};
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {345, 190, 0}));

    // Each step starts from the rig's angles, so the rig is placed where the last target was: from
    // 190 a step right gives 180.
    rigAt(345, 190);
    input.state.secondaryDown = true;
    input.state.secondaryPosition = {500, 900};
    frames(1);
    input.state.secondaryPosition = {600, 900};  // right, a swipe long
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {345, 180, 0}));
    // From yaw 180 a second step right would set the target to 170, so a target still at 180 shows
    // that one drag steps only once.
    rigAt(345, 180);
    input.state.secondaryPosition = {800, 900};  // the same drag steps once
    frames(1);
    input.state.secondaryDown = false;
    frames(1);
    EXPECT_TRUE(sameAngles(swipe->targetAngles(), {345, 180, 0}));
}

TEST_F(SwipeEffectTest, EnablingPutsTheCameraBackToItsStartAndKeepsTheTarget) {
    rigAt(359, 180);
    swipeBy({100, 0});
    // Long enough to bring the rig close to 170, so the return to the start yaw of 180 is a clear
    // jump.
    seconds(5);
    swipe->gameObject().setActive(false);
    // The rig is already back at its start once the object is switched off; the check after
    // switching it on shows that it stays there.
    EXPECT_TRUE(sameAngles(rigEuler(), kRigStart));
    swipe->gameObject().setActive(true);
    EXPECT_TRUE(sameAngles(rigEuler(), kRigStart));
    seconds(5);
    EXPECT_NEAR(rigEuler().y, 170, 1e-3) << "eases back toward the old target";
}

}  // namespace
