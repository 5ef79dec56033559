// Joystick aiming: a drag anywhere on the screen turns the gun (and, in portrait, the camera rig with
// it) by the finger's offset from where it went down; the finger held down fires; the on-screen
// widget's knob follows a finger that pressed on it.
#pragma once

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/pointer.hpp"

namespace engine {
class GameObject;
class Image;
class Rigidbody;
class Slider;
}  // namespace engine

namespace game {

class JoystickController : public engine::Component,
                           public engine::DragHandler,
                           public engine::PointerUpHandler,
                           public engine::PointerDownHandler {
    BS_COMPONENT(JoystickController)
public:
    engine::Handle<engine::GameObject> touchBG;  // shown while no finger is down
    engine::Vec3 InputDirection;                 // knob direction: x, y in [-1, 1], length <= 1, z 0
    float RotateSpeed = 3;                       // scale of the rate-based turn
    float RotationPower = 2;                     // exponent on the knob deflection
    // Portrait bounds of the gun's pitch and yaw, degrees as read back.
    float upRotateLimit = 180;
    float downRotateLimit = 180;
    float RotYMin = 150;
    float RotYMax = 210;
    // Landscape bounds.
    float upRotateLimitLandspace = 180;
    float downRotateLimitLandspace = 180;
    float RotYMinLandspace = 150;
    float RotYMaxLandspace = 210;
    float ObjectSpeedRotationSmooth = 2;  // divisor of the rate-based turn
    float cameraSpeedRotation = 0.7f;     // per second: the camera's easing toward the gun, rate-based turn
    engine::Handle<engine::Slider> JoyStickRotateSpeedSlider;
    engine::Handle<engine::Slider> JoyStickRotatePowerSlider;

    void RotationLimit();
    void JoystickExecuted();
    void UIJoyStickRotateSpeedSlider();
    void UIJoyStickRotatePowerSlider();

    void onDrag(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onPointerDown(engine::PointerEventData& e) override;

    // The drag's accumulated yaw and pitch (unclamped), for tests and the bot.
    float dragYaw() const { return xAngle; }
    float dragPitch() const { return yAngle; }

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void reflect(engine::Reflector& r) override;

private:
    static float ClampAngle(float angle, float min, float max);
    void TouchRotate();
    void OrientationChanged();
    void resetAim();
    void fire(bool open);
    void showTouchBG(bool shown);
    // Sets the camera rig's angles; the gun rides on the rig, so it is given its own angles back.
    void turnCameraKeepingGun(engine::Vec3 cameraEuler);

    engine::Handle<engine::Image> jsContainer;
    engine::Handle<engine::Image> joystick;
    std::optional<float> sideSpeedX;
    std::optional<float> sideSpeedY;
    engine::Handle<engine::Rigidbody> Object;
    engine::Handle<engine::Rigidbody> Camera;
    engine::DeviceOrientation lastOrientation = engine::DeviceOrientation::Portrait;
    engine::Vec3 FirstPoint;
    engine::Vec3 SecondPoint;
    float xAngle = 0;
    float yAngle = 180;
    float xAngleTemp = 0;
    float yAngleTemp = 0;
};

}  // namespace game
