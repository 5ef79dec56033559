// The gesture joystick's rate-based turn: rates from the deflection, the yaw clamp, the stop on release.
#include "game/controls/joystick_effect.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/gesture/gesture_joystick.hpp"
#include "tests/engine/world_fixture.hpp"
#include "tests/game/controls/aim_fixture.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::sameAngles;

// The pad has a callback of its own before the effect exists, which lets a test tell whether the
// effect replaced it. Most tests skip the touch input and call the effect's methods directly with
// a chosen deflection.
class JoystickEffectTest : public testing_support::WorldTest {
protected:
    JoystickEffectTest() {
        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        auto* area = world.createObject("Area", &canvas->transform());
        area->addComponent<engine::RectTransform>()->stretch();
        pad = &gesture::GestureJoystick::create(*area, "base", "knob", {300, 300}, 100);
        pad->setCallback([this](gesture::GestureJoystick&, Vec2) { ++oldReports; });

        auto* rigObject = world.createObject("Rig");
        rigObject->transform().setEulerAngles({0, 180, 0});
        rig = rigObject->addComponent<engine::Rigidbody>();
        rig->isKinematic = true;
        turret = world.createObject("Turret");
        turret->transform().setEulerAngles({0, 180, 0});
        turret->addComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* body = turret->addComponent<engine::Rigidbody>();
        // No gravity, so the turret stays in place while its turn is measured.
        body->useGravity = false;
        {
            // The scope holds back the creation step until it closes. That step installs the
            // callback on the pad and passes on the move setting, so both fields must be filled in
            // by then.
            engine::World::BuildScope scope(world);  // fields first, then the creation step
            effect = turret->addComponent<game::JoystickEffect>();
            effect->JoystickScript = pad;
            effect->MoveJoystickToGestureStartLocation = true;
            effect->Camera = rig;
        }
    }
    Vec3 angularVelocity() { return turret->getComponent<engine::Rigidbody>()->angularVelocity(); }

    gesture::GestureJoystick* pad = nullptr;
    engine::Rigidbody* rig = nullptr;
    engine::GameObject* turret = nullptr;
    game::JoystickEffect* effect = nullptr;
    int oldReports = 0;
};

TEST_F(JoystickEffectTest, CreationInstallsItselfAsTheCallbackAndPassesTheMoveSetting) {
    EXPECT_TRUE(pad->MoveToGestureStartLocation);
    // A real touch is used here, since the point is that the pad's report reaches the effect: a
    // move to the right has to arrive as a positive yaw rate.
    input.press({300, 300});
    frames(1);
    input.move({400, 300});
    frames(1);
    EXPECT_EQ(oldReports, 0) << "the earlier callback was replaced";
    EXPECT_GT(angularVelocity().y, 0);
}

// The amount is the pad's deflection, with x driving yaw and y driving pitch, so the two swap
// places in the expected vector.
struct RateCase {
    Vec2 amount;
    float power;
    Vec3 expected;  // radians per second (pitch, yaw, 0)
};
class JoystickEffectRate : public JoystickEffectTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(JoystickEffectRate, AngularVelocityFromTheDeflection) {
    effect->RotationPower = GetParam().power;
    effect->JoystickExecuted(*pad, GetParam().amount);
    const Vec3 w = angularVelocity();
    EXPECT_NEAR(w.x, GetParam().expected.x, 1e-5);
    EXPECT_NEAR(w.y, GetParam().expected.y, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-6);
}

// Each rate is the sign of the deflection times its size raised to the power, times 1.5. Half
// deflection at power 2 gives 0.25 * 1.5 = 0.375. In the last row 0 to the power 0 is 1 and the
// sign of 0 counts as positive, hence 1.5 on both axes.
INSTANTIATE_TEST_SUITE_P(Table, JoystickEffectRate,
                         ::testing::Values(RateCase{{1, 0}, 2, {0, 1.5f, 0}}, RateCase{{0.5f, 0}, 2, {0, 0.375f, 0}},
                                           RateCase{{0, -1}, 2, {-1.5f, 0, 0}},
                                           RateCase{{0, 0}, 2, {0, 0, 0}},        // release stops the turn
                                           RateCase{{0, 0}, 0, {1.5f, 1.5f, 0}}));  // power 0 turns at rest

struct YawCase {
    Vec3 before;
    Vec3 after;
};
class JoystickEffectClamp : public JoystickEffectTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(JoystickEffectClamp, YawKeptInItsBoundsPitchLeftRollZeroed) {
    turret->transform().setEulerAngles(GetParam().before);
    // Works on the angles as they stand, with no report or frame needed.
    effect->RotationLimit();
    EXPECT_TRUE(sameAngles(turret->transform().eulerAngles(), GetParam().after));
}

// The yaw is held between 150 and 210, and a value on the bound stays. Pitch has no limit here:
// -30 comes back as 330, the same angle in read-back form.
INSTANTIATE_TEST_SUITE_P(Table, JoystickEffectClamp,
                         ::testing::Values(YawCase{{0, 215, 0}, {0, 210, 0}}, YawCase{{0, 210, 0}, {0, 210, 0}},
                                           YawCase{{0, 140, 0}, {0, 150, 0}}, YawCase{{20, 180, 10}, {20, 180, 0}},
                                           YawCase{{-30, 190, 0}, {330, 190, 0}}));

TEST_F(JoystickEffectTest, TheTurnRunsBetweenReportsAndTheCameraEasesOnReports) {
    effect->JoystickExecuted(*pad, {1, 0});
    // 0.75 radians is about 43 degrees, which takes the yaw to about 223. That is past the 210 of
    // RotationLimit, so the limit plays no part between reports.
    frames(30);  // half a second at 1.5 rad/s, no reports
    const float turned = turret->transform().eulerAngles().y - 180;
    // The 2 degrees of slack cover a frame more or less of turning, about 1.4 degrees at this
    // speed.
    EXPECT_NEAR(turned, 0.75f * 57.29578f, 2.0f);
    const Vec3 rigBefore = rig->transform().eulerAngles();
    EXPECT_TRUE(sameAngles(rigBefore, {0, 180, 0})) << "the camera moves only on a report";
    // A report of zero deflection still moves the camera. One report covers only part of the gap,
    // so the rig must end strictly between its old yaw and the turret's.
    effect->JoystickExecuted(*pad, {0, 0});
    EXPECT_GT(rig->transform().eulerAngles().y, 180);
    EXPECT_LT(rig->transform().eulerAngles().y, turret->transform().eulerAngles().y);
}

}  // namespace
