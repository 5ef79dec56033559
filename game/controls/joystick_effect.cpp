// The gesture joystick's rate-based turn.
#include "game/controls/joystick_effect.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/math/quat.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/time/time.hpp"
#include "game/controls/aim_rules.hpp"
#include "packages/gesture/gesture_joystick.hpp"

namespace game {

// Turns a body at a rate set by a gesture joystick's deflection. Setup finds the body on this
// object and hands the joystick a callback; each report through it sets the angular velocity,
// bounds the yaw, drops the roll and eases the camera, if there is one, toward the body. The
// callback holds a handle and tests it, so a report that comes after this component has gone does
// nothing.
void JoystickEffect::awake() {
    Object = gameObject().getComponent<engine::Rigidbody>();
    if (!JoystickScript) return;
    engine::Handle<JoystickEffect> self = this;
    JoystickScript->setCallback([self](gesture::GestureJoystick& j, engine::Vec2 amount) {
        if (self) self->JoystickExecuted(j, amount);
    });
    JoystickScript->MoveToGestureStartLocation = MoveJoystickToGestureStartLocation;
}

void JoystickEffect::JoystickExecuted(gesture::GestureJoystick&, engine::Vec2 amount) {
    if (!Object) return;
    sideSpeedX = amount.x;
    sideSpeedY = amount.y;
    const float yawRate = aim::rateTurn(*sideSpeedX, RotateSpeed, RotationPower, ObjectSpeedRotationSmooth);
    const float pitchRate = aim::rateTurn(*sideSpeedY, RotateSpeed, RotationPower, ObjectSpeedRotationSmooth);
    Object->setAngularVelocity({pitchRate, yawRate, 0});
    RotationLimit();
    engine::Transform& t = Object->transform();
    const engine::Vec3 e = t.eulerAngles();
    t.setEulerAngles({e.x, e.y, 0});
    if (!Camera) return;
    // The clamp to 1 stops a long frame from carrying the camera past the body; at 0.02 s and 0.7
    // the fraction is 0.014.
    const float fraction = std::clamp(engine::Time::deltaTime() * cameraSpeedRotation, 0.0f, 1.0f);
    const engine::Vec3 c = engine::nlerp(Camera->transform().rotation(), t.rotation(), fraction).eulerAngles();
    Camera->transform().setEulerAngles({c.x, c.y, 0});
}

// Bounds the yaw alone: the pitch is written back as read and the roll becomes 0.
void JoystickEffect::RotationLimit() {
    if (!Object) return;
    engine::Transform& t = Object->transform();
    const engine::Vec3 e = t.eulerAngles();
    t.setEulerAngles({e.x, aim::clampYawMinFirst(e.y, RotYMin, RotYMax), 0});
}

void JoystickEffect::reflect(engine::Reflector& r) {
    r.ref("JoystickScript", JoystickScript);
    r.field("MoveJoystickToGestureStartLocation", MoveJoystickToGestureStartLocation);
    r.field("RotateSpeed", RotateSpeed);
    r.field("RotationPower", RotationPower);
    r.ref("Camera", Camera);
    r.field("RotYMin", RotYMin);
    r.field("RotYMax", RotYMax);
    r.field("ObjectSpeedRotationSmooth", ObjectSpeedRotationSmooth);
    r.field("cameraSpeedRotation", cameraSpeedRotation);
}

}  // namespace game
