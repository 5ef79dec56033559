// The joystick's drag-to-turn with the clamp on read-back angles, its fire while held, the knob, the
// orientation re-centring and the rate-based turn.
#include "game/controls/joystick_controller.hpp"

#include <gtest/gtest.h>

#include "tests/game/controls/aim_fixture.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::sameAngles;

// The base fixture switches swipe aiming on; it goes off here so that a drag reaches the gun
// through the joystick alone.
class JoystickControllerTest : public testing_support::AimTest {
protected:
    JoystickControllerTest() { menu.SwipeActive = false; }
    // The battle scene's bounds: the pitch straddles 0 so the gun stays upright, facing -Z.
    void sceneLimits(game::JoystickController& js) {
        // Portrait and landscape get the same pair, so the bounds hold in either orientation. A
        // smaller pitch aims higher, so the "down" limit of -14 is what stops a drag upward, read
        // back as 346, and the "up" limit of 12 stops a drag downward.
        js.downRotateLimit = js.downRotateLimitLandspace = -14;
        js.upRotateLimit = js.upRotateLimitLandspace = 12;
    }
};

// With sceneLimits false the controller keeps its own default limits.
struct DragCase {
    const char* name;
    bool sceneLimits;
    Vec2 drag;       // pixels on a 1080 x 1920 portrait screen
    Vec3 gun;        // the gun's Euler angles as read back afterwards
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrag : public JoystickControllerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, TurnsTheGunByTheOffsetClampedOnItsReadBackAngles) {
    const DragCase& c = GetParam();
    auto& js = addJoystick();
    if (c.sceneLimits) sceneLimits(js);
    frames(1);
    dragBy(c.drag);
    // The offset turns into degrees by screen size: 180 across the 1080 pixels of width, 90 up the
    // 1920 of height. A drag of 192 up adds 9 to the start pitch of 180; (189, 0, 0) reads back as
    // (351, 180, 180), and zeroing the roll leaves (351, 180, 0).
    EXPECT_TRUE(sameAngles(gunEuler(), c.gun));
    // Portrait: the rig copies the gun's pitch and yaw, without the roll.
    EXPECT_TRUE(sameAngles(rigEuler(), {c.gun.x, c.gun.y, 0}));
}

// The bound cases ask for more than the range holds: 300 pixels is 50 degrees, so yaw 230 stops at
// 210, and 600 pixels up or down is about 28 degrees, past both 14 and 12.
INSTANTIATE_TEST_SUITE_P(
    Table, JoystickDrag,
    ::testing::Values(
        // Its own limits pin the pitch at 180: (180, 16.67, 0) reads back as (0, 196.67, 180), the clamp
        // writes (180, 196.67, 0), which reads back as (0, 16.67, 180): the gun turned over, facing +Z.
        DragCase{"OwnLimitsTurnTheGunOver", false, {100, 0}, {0, 100 * 180.0f / 1080, 180}},
        DragCase{"RightTurnsTheYawUp", true, {100, 0}, {0, 180 + 100 * 180.0f / 1080, 0}},
        DragCase{"UpRaisesTheAim", true, {0, 192}, {360 - 9, 180, 0}},
        DragCase{"YawStopsAtItsUpperBound", true, {300, 0}, {0, 210, 0}},
        DragCase{"YawStopsAtItsLowerBound", true, {-300, 0}, {0, 150, 0}},
        DragCase{"PitchStopsLookingUp", true, {0, 600}, {360 - 14, 180, 0}},
        DragCase{"PitchStopsLookingDown", true, {0, -600}, {12, 180, 0}}),
    [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST_F(JoystickControllerTest, FullWidthDragTurns180DegreesAndFullHeight90BeforeTheClamp) {
    auto& js = addJoystick();
    frames(1);
    dragBy({1080, 1920}, {0, 0});
    // dragYaw and dragPitch hold the angles before any limit, counted from the gun's start of
    // pitch 180 and yaw 0, so they can run far past what the gun itself shows.
    EXPECT_FLOAT_EQ(js.dragYaw(), 180);
    EXPECT_FLOAT_EQ(js.dragPitch(), 180 + 90);
}

TEST_F(JoystickControllerTest, OvershootPastABoundMustBeUndoneBeforeTheGunMovesBack) {
    auto& js = addJoystick();
    sceneLimits(js);
    frames(1);
    dragBy({300, 0});  // 50 degrees: the gun stops at 210
    lift();
    // The unclamped 50 survives the lift, although the gun stands only 30 degrees from its start
    // yaw of 180. The next touch counts on from 50.
    EXPECT_NEAR(js.dragYaw(), 50, 1e-3);
    dragBy({-60, 0});  // back to 40: still past the bound
    EXPECT_TRUE(sameAngles(gunEuler(), {0, 210, 0}));
    // Measured from where this touch began, not from the last move: -180 pixels is -30 degrees, so
    // 50 becomes 20 and the gun leaves the bound.
    input.move({540 - 180, 960});  // back to 20
    frames(1);
    EXPECT_TRUE(sameAngles(gunEuler(), {0, 200, 0}));
}

TEST_F(JoystickControllerTest, HeldFingerFiresAtTheAutomaticPaceAndLiftingStopsFireAndTurn) {
    auto& js = addJoystick();
    sceneLimits(js);
    frames(1);
    input.press({540, 960});
    frames(1);
    EXPECT_TRUE(gun->automaticFireHeld());
    EXPECT_FALSE(touchBG->activeSelf()) << "the idle glow hides while a finger is down";
    seconds(1.0f);  // bursts at once and every 0.3 s: 0, 0.3, 0.6, 0.9
    EXPECT_EQ(*shotsFired, 4);
    // Turns the gun away from its start, so the last check would notice it springing back after
    // the lift as well as turning on.
    input.move({640, 960});
    frames(1);
    const Vec3 turned = gunEuler();
    lift();
    EXPECT_FALSE(gun->automaticFireHeld());
    EXPECT_TRUE(touchBG->activeSelf());
    const int fired = *shotsFired;
    seconds(1.0f);
    EXPECT_EQ(*shotsFired, fired);
    EXPECT_TRUE(sameAngles(gunEuler(), turned)) << "no finger, no turn";
}

// Each row turns off just one of the three conditions, so each is shown to block the joystick
// alone.
struct GateCase {
    const char* name;
    bool toBattle, atBattlePoint, alive;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
class JoystickGate : public JoystickControllerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(JoystickGate, OutsideTheRunningBattleTouchesNeitherTurnNorFire) {
    auto& js = addJoystick();
    sceneLimits(js);
    frames(1);
    // Set after the widget's first frame and before the touch, so the whole drag happens with the
    // gate closed.
    menu.TOBATTLE = GetParam().toBattle;
    battle.CameraIsBattlePoint = GetParam().atBattlePoint;
    battle.ALIVE = GetParam().alive;
    const Vec3 before = gunEuler();
    dragBy({200, 100});
    EXPECT_TRUE(sameAngles(gunEuler(), before));
    EXPECT_FALSE(gun->automaticFireHeld());
    // The finger is still held down at this point, so the zero comes from the gate and not from a
    // release.
    EXPECT_EQ(*shotsFired, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, JoystickGate,
                         ::testing::Values(GateCase{"InTheMenu", false, true, true},
                                           GateCase{"BeforeTheBattlePoint", true, false, true},
                                           GateCase{"AfterDeath", true, true, false}),
                         [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

TEST_F(JoystickControllerTest, LandscapeTurnsTheGunAndLeavesTheCamera) {
    auto& js = addJoystick();
    sceneLimits(js);
    frames(1);
    // Only the battle's flag changes. The screen stays 1080 wide, so 100 pixels at speed 108 is
    // 100 / 1080 * 108 = 10 degrees.
    battle.deviceOrientationLandscape = true;
    values->landspaceWidthJoystickSpeed = 108;  // 10 degrees per 100 pixels
    dragBy({100, 0});
    EXPECT_TRUE(sameAngles(gunEuler(), {0, 190, 0}));
    EXPECT_TRUE(sameAngles(rigEuler(), kRigStart));
}

TEST_F(JoystickControllerTest, OrientationChangeRecentresAndStopsFireUntilANewTouch) {
    auto& js = addJoystick();
    sceneLimits(js);
    frames(1);
    dragBy({100, 0});
    ASSERT_TRUE(gun->automaticFireHeld());
    // The finger is down, the gun has turned and fire is on, so the next frame has to undo all
    // three effects of the drag: gun angles, rig angles and held fire.
    input.state.orientation = engine::DeviceOrientation::LandscapeLeft;
    frames(1);
    EXPECT_TRUE(sameAngles(gunEuler(), {0, 180, 180})) << "(180, 0, 0) as read back";
    EXPECT_TRUE(sameAngles(rigEuler(), kRigStart));
    EXPECT_FALSE(gun->automaticFireHeld());
    EXPECT_FLOAT_EQ(js.dragYaw(), 0);
    // The finger stays down: the next move turns from the touch's own start angles, fire stays off.
    input.move({540 + 200, 960});
    frames(1);
    // 200 pixels give 33.3 degrees. The 16.7 from before the change is not added, because the drag
    // angles went back to this touch's start.
    EXPECT_NEAR(js.dragYaw(), 200 * 180.0f / 1080, 1e-3);
    EXPECT_FALSE(gun->automaticFireHeld());
    lift();
    // A fresh press is what allows fire again; moving the old finger did not.
    input.press({540, 960});
    frames(1);
    EXPECT_TRUE(gun->automaticFireHeld());
}

struct KnobCase {
    Vec2 pivot;
};
// addJoystick keeps the square in the same place for each pivot, so the same presses must give the
// same directions. A result that shifts with the pivot would mean the pointer is measured from the
// pivot and not from the middle.
class JoystickKnob : public JoystickControllerTest, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(JoystickKnob, FollowsThePointerUpToAThirdOfTheWidgetAndReturnsOnRelease) {
    auto& js = addJoystick(GetParam().pivot);
    frames(1);
    auto* container = world.find("Canvas/Joystick")->getComponent<engine::Image>();
    input.press({250, 250});  // the widget's middle
    frames(1);
    EXPECT_FALSE(container->enabled()) << "the container hides while pressed";
    EXPECT_NEAR(js.InputDirection.length(), 0, 1e-4);
    input.move({250 + 3000, 250});  // far to the right of the widget
    frames(1);
    EXPECT_NEAR(js.InputDirection.x, 1, 1e-4);
    EXPECT_NEAR(js.InputDirection.y, 0, 1e-3);
    // Full deflection puts the knob a third of the 300-pixel widget from its middle, however far
    // the pointer goes.
    EXPECT_NEAR(knobRect().anchoredPosition.x, 100, 1e-2);
    // Half the widget is 150 pixels, so 75 reads as 0.5 on each axis. The length, about 0.71, is
    // below 1 and is not shortened.
    input.move({250 + 75, 250 + 75});  // a quarter of the widget up and right: half way to each edge
    frames(1);
    EXPECT_NEAR(js.InputDirection.x, 0.5f, 1e-4);
    EXPECT_NEAR(js.InputDirection.y, 0.5f, 1e-4);
    lift();
    EXPECT_TRUE(container->enabled());
    EXPECT_EQ(js.InputDirection, Vec3{});
    EXPECT_EQ(knobRect().anchoredPosition, Vec2{});
}

INSTANTIATE_TEST_SUITE_P(Pivots, JoystickKnob, ::testing::Values(KnobCase{{0, 0}}, KnobCase{{1, 1}}, KnobCase{{1, 0}}));

TEST_F(JoystickControllerTest, RateBasedTurnScalesWithSlowTime) {
    auto& js = addJoystick();
    frames(1);
    // Set by hand, without a touch, to test the turn alone. The horizontal part drives yaw and the
    // vertical part pitch, each as the squared deflection times 1.5 with its sign kept: -0.5 gives
    // -0.25 * 1.5 = -0.375.
    js.InputDirection = {1, -0.5f, 0};
    js.JoystickExecuted();
    Vec3 w = gunObject->getComponent<engine::Rigidbody>()->angularVelocity();
    EXPECT_NEAR(w.y, 1.5f, 1e-5);
    EXPECT_NEAR(w.x, -0.375f, 1e-5);
    // The rate is multiplied by the slow-time factor, so 1.5 becomes 3.
    battle.slowTimeRateSkill = 2;
    js.JoystickExecuted();
    w = gunObject->getComponent<engine::Rigidbody>()->angularVelocity();
    EXPECT_NEAR(w.y, 3.0f, 1e-5);
    EXPECT_NEAR(w.x, -0.75f, 1e-5);
    // The gun began with a read-back roll of 180, so this holds only if the call rewrites the
    // angles.
    EXPECT_NEAR(gunEuler().z, 0, 1e-3) << "the roll is zeroed";
}

TEST_F(JoystickControllerTest, SlidersSetTheRateTuningAndShowTheValue) {
    auto& js = addJoystick();
    auto* sliderObject = world.createObject("Slider", &canvas->transform());
    sliderObject->addComponent<engine::RectTransform>();
    auto* slider = sliderObject->addComponent<engine::Slider>();
    // Leaves room for the 2.5 and 3 set below.
    slider->maxValue = 10;
    // The label is never handed to the controller, which has to find the text beneath the slider.
    auto* label = world.createObject("Label", &sliderObject->transform());
    label->addComponent<engine::RectTransform>();
    auto* text = label->addComponent<engine::Text>();
    js.JoyStickRotatePowerSlider = slider;
    js.JoyStickRotateSpeedSlider = slider;
    // Changes the value without raising the slider's event, so only the direct handler call below
    // can update the tuning and the label.
    slider->setValueWithoutNotify(2.5f);
    js.UIJoyStickRotatePowerSlider();
    EXPECT_FLOAT_EQ(js.RotationPower, 2.5f);
    EXPECT_EQ(text->text, "Joystick Rotate Power: 2.5");
    slider->setValueWithoutNotify(3);
    js.UIJoyStickRotateSpeedSlider();
    EXPECT_FLOAT_EQ(js.RotateSpeed, 3);
    EXPECT_EQ(text->text, "Joystick Rotate Speed: 3");
}

}  // namespace
