// Swipe classification, the one step per gesture and the camera rig's easing.
#include "game/controls/swipe_effect.hpp"

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "engine/time/time.hpp"
#include "game/controls/aim_rules.hpp"
#include "game/core/battle_manager.hpp"

namespace game {

// Turns the camera rig by one step per swipe, in portrait and while ALIVE is set. Each update
// reads touch or mouse input, classifies a long enough movement and turns it into a new target,
// then eases the rig from its current angles toward that target. isTouchedActive is the state the
// steps share: the first step of a gesture sets it, and later ones are refused until the gesture
// ends. The rig's angles at the start become the first target, so the view rests until a swipe.
void SwipeEffect::start() {
    if (BattleManager* b = BattleManager::Instance) Camera = b->CameraHolder;
    if (Camera) target = Camera->transform().eulerAngles();
}

void SwipeEffect::onEnable() { resetCamera(); }
void SwipeEffect::onDisable() { resetCamera(); }

void SwipeEffect::resetCamera() {
    if (Camera && BattleManager::Instance) Camera->transform().setEulerAngles(BattleManager::Instance->startCameraRotation);
}

void SwipeEffect::update() {
    BattleManager* b = BattleManager::Instance;
    if (!b || !b->ALIVE || b->deviceOrientationLandscape) return;
    DetectSwipe();
    desktopExtras();
    if (!Camera) return;
    engine::Transform& t = Camera->transform();
    const engine::Vec3 now = t.eulerAngles();
    if (now.x == target.x && now.y == target.y) return;
    // Component by component on the angle values, not along the circle: the limits keep the pitch on
    // one side of 0/360 so this never sweeps the long way round.
    const float fraction = engine::Time::deltaTime() * cameraSpeedRotation * b->slowTimeRateSkill;
    t.setEulerAngles(engine::mathf::lerp(now, target, fraction));
}

void SwipeEffect::DetectSwipe() {
    if (engine::input::touchCount() > 0) {
        const engine::Touch first = engine::input::touch(0);
        if (first.phase == engine::TouchPhase::Began) _firstPressPos = first.position;
        if (first.phase == engine::TouchPhase::Moved) {
            _secondPressPos = first.position;
            // Measured from the press point, not the last frame, so a slow drag still counts once
            // its whole length is enough.
            classifyAndStep(_firstPressPos, _secondPressPos);
        }
        if (first.phase == engine::TouchPhase::Ended) isTouchedActive = false;
        // A touch frame ends here, so the left mouse button is read only in frames without a
        // touch.
        return;
    }
    if (engine::input::mouseButtonDown(0))
        _firstClickPos = engine::input::mousePosition();
    else
        SwipeDirection = Swipe::None;
    if (engine::input::mouseButtonUp(0)) {
        _secondClickPos = engine::input::mousePosition();
        classifyAndStep(_firstClickPos, _secondClickPos);
        isTouchedActive = false;
    }
}

void SwipeEffect::classifyAndStep(engine::Vec2 from, engine::Vec2 to) {
    _currentSwipe = to - from;
    // Tested before normalising, which would make the lengths equal.
    if (_currentSwipe.length() < MinSwipeLength) {
        SwipeDirection = Swipe::None;
        return;
    }
    _currentSwipe = _currentSwipe.normalized();
    SwipeDirection = aim::classifySwipe(_currentSwipe);
    const Swipe s = SwipeDirection;
    if (aim::turnsYaw(s) && aim::turnsPitch(s)) {
        // The pair clears the guard between its steps, so it must be tested here first, or a held
        // diagonal would step on each move.
        if (isTouchedActive) return;
        const float yaw = CameraRotationLefRight(aim::movesRight(s), true);
        isTouchedActive = false;  // the pitch step of the pair must not see the yaw step's guard
        const float pitch = CameraRotationUpDown(aim::movesUp(s), true);
        isTouchedActive = true;
        // In a cross both steps only return their angle; the target is written once, with both.
        CrossAngle(yaw, pitch);
    } else if (aim::turnsYaw(s)) {
        CameraRotationLefRight(aim::movesRight(s), false);
    } else if (aim::turnsPitch(s)) {
        CameraRotationUpDown(aim::movesUp(s), false);
    }
}

// Steps from the camera's present yaw, not from the target, so a swipe during easing starts from
// where the view is. Right lowers the yaw: from 180 with a rotateAngle of 10 it gives 170, or
// leftRotateLimit if that is higher. With the guard set, the yaw comes back unchanged.
float SwipeEffect::CameraRotationLefRight(bool isRight, bool _isCross) {
    const engine::Vec3 now = Camera ? Camera->transform().eulerAngles() : target;
    if (isTouchedActive) return now.y;
    isTouchedActive = true;
    float yaw = 0;
    if (isRight) {
        yaw = now.y - rotateAngle;
        if (yaw < leftRotateLimit) yaw = leftRotateLimit;
    } else {
        yaw = now.y + rotateAngle;
        if (yaw > rightRotateLimit) yaw = rightRotateLimit;
    }
    if (!_isCross) target = {now.x, yaw, now.z};
    return yaw;
}

// Up takes downRotateLimit outright; down subtracts rotateAngleUp and stops at upRotateLimit, so
// that one is the lower bound here.
float SwipeEffect::CameraRotationUpDown(bool isUp, bool _isCross) {
    const engine::Vec3 now = Camera ? Camera->transform().eulerAngles() : target;
    if (isTouchedActive) return now.x;
    isTouchedActive = true;
    float pitch = 0;
    if (isUp) {
        pitch = downRotateLimit;  // a jump to the limit, not a step
    } else {
        pitch = now.x - rotateAngleUp;
        if (pitch < upRotateLimit) pitch = upRotateLimit;
    }
    if (!_isCross) target = {pitch, now.y, now.z};
    return pitch;
}

void SwipeEffect::CrossAngle(float _rotY, float _rotX) {
    const float roll = Camera ? Camera->transform().eulerAngles().z : target.z;
    target = {_rotX, _rotY, roll};
}

void SwipeEffect::desktopExtras() {
    // Each wheel notch is a swipe of its own: forward is a swipe up, a sideways notch left or right.
    const engine::Vec2 wheel = engine::input::mouseScrollDelta();
    // Saved because the steps below clear and set the guard for themselves.
    const bool finger = isTouchedActive;
    auto wheelStep = [&](engine::Vec2 direction) {
        isTouchedActive = false;
        // One unit over the minimum, so a notch passes the length test.
        classifyAndStep({}, direction * (MinSwipeLength + 1));
    };
    if (wheel.y > 0) wheelStep({0, 1});
    if (wheel.y < 0) wheelStep({0, -1});
    if (wheel.x > 0) wheelStep({1, 0});
    if (wheel.x < 0) wheelStep({-1, 0});

    // The right-button drag steps once, as soon as it is a swipe long, like a finger.
    const engine::Vec2 at = engine::input::get().secondaryPosition();
    if (engine::input::mouseButtonDown(1)) {
        rightPressPos_ = at;
        rightStepped_ = false;
    } else if (engine::input::mouseButton(1) && !rightStepped_ && (at - rightPressPos_).length() >= MinSwipeLength) {
        isTouchedActive = false;
        classifyAndStep(rightPressPos_, at);
        // Holds off further steps until the right button is pressed again.
        rightStepped_ = true;
    }
    isTouchedActive = finger;  // the finger's own gesture keeps its guard
}

void SwipeEffect::reflect(engine::Reflector& r) {
    r.field("MinSwipeLength", MinSwipeLength);
    // A copy for the reflector; writing to it does not change SwipeDirection.
    int dir = static_cast<int>(SwipeDirection);
    r.enumValue("SwipeDirection", dir, swipeName(SwipeDirection));
    r.field("rotateAngle", rotateAngle);
    r.field("rotateAngleUp", rotateAngleUp);
    r.field("rightRotateLimit", rightRotateLimit);
    r.field("leftRotateLimit", leftRotateLimit);
    r.field("upRotateLimit", upRotateLimit);
    r.field("downRotateLimit", downRotateLimit);
    r.field("cameraSpeedRotation", cameraSpeedRotation);
    r.field("target", target);
    r.field("isTouchedActive", isTouchedActive);
}

}  // namespace game
