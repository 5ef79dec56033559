// Rate-based turning of an object from the gesture joystick: each report sets the object's angular
// velocity from the deflection, keeps its yaw within bounds and eases a camera toward it.
#pragma once

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class Rigidbody;
}
namespace gesture {
class GestureJoystick;
}

namespace game {

class JoystickEffect : public engine::Component {
    BS_COMPONENT(JoystickEffect)
public:
    engine::Handle<gesture::GestureJoystick> JoystickScript;
    bool MoveJoystickToGestureStartLocation = false;
    float RotateSpeed = 3;    // scale of the turn rate
    float RotationPower = 2;  // exponent on the deflection
    engine::Handle<engine::Rigidbody> Camera;  // the camera rig's body, eased toward the object
    float RotYMin = 150;      // degrees of yaw, as read back
    float RotYMax = 210;
    float ObjectSpeedRotationSmooth = 2;  // divisor of the turn rate
    float cameraSpeedRotation = 0.7f;     // per second

    // Radians per second around X (pitch) and Y (yaw).
    void JoystickExecuted(gesture::GestureJoystick& script, engine::Vec2 amount);
    void RotationLimit();

    void awake() override;
    void reflect(engine::Reflector& r) override;

private:
    std::optional<float> sideSpeedX;
    std::optional<float> sideSpeedY;
    engine::Handle<engine::Rigidbody> Object;
};

}  // namespace game
