// Swipe aiming: in portrait, each swipe steps the camera rig's target angles once, and the rig eases
// toward them. On a desktop the left-button drag is the finger; the wheel and a right-button drag
// step the view as a swipe does.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "game/controls/swipe.hpp"

namespace engine {
class GameObject;
}

namespace game {

class SwipeEffect : public engine::Component {
    BS_COMPONENT(SwipeEffect)
public:
    float MinSwipeLength = 20;  // pixels of finger travel that make a swipe

    static inline Swipe SwipeDirection = Swipe::None;  // the latest classification

    float rotateAngle = 10;         // degrees of yaw per left or right swipe
    float rotateAngleUp = 20;       // degrees of pitch per downward swipe
    float rightRotateLimit = 190;   // highest yaw a swipe sets
    float leftRotateLimit = 170;    // lowest yaw a swipe sets
    float upRotateLimit = 345;      // lowest pitch a downward swipe sets
    float downRotateLimit = 359;    // the pitch an upward swipe sets
    float cameraSpeedRotation = 5;  // easing rate per second toward the target

    void DetectSwipe();

    engine::Vec3 targetAngles() const { return target; }

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void reflect(engine::Reflector& r) override;

private:
    // The gesture of one pointer: where it went down and whether it has made its step.
    void classifyAndStep(engine::Vec2 from, engine::Vec2 to);
    float CameraRotationLefRight(bool isRight, bool _isCross);
    float CameraRotationUpDown(bool isUp, bool _isCross);
    void CrossAngle(float _rotY, float _rotX);
    void desktopExtras();
    void resetCamera();

    engine::Vec2 _firstPressPos;
    engine::Vec2 _secondPressPos;
    engine::Vec2 _currentSwipe;
    engine::Vec2 _firstClickPos;
    engine::Vec2 _secondClickPos;
    engine::Handle<engine::GameObject> Camera;
    engine::Vec3 target;
    bool isTouchedActive = false;

    // The right-button drag, a gesture of its own beside the finger's.
    engine::Vec2 rightPressPos_;
    bool rightStepped_ = false;
};

}  // namespace game
