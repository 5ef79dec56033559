// The joystick's drag-to-turn, its fire while held, the knob, the orientation re-centring and the
// rate-based turn.
#include "game/controls/joystick_controller.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/math/quat.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/controls/aim_rules.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/weapons/bullet_manager.hpp"

namespace game {

namespace {

// The gun's pose the joystick starts from and re-centres to, Euler degrees as written.
constexpr engine::Vec3 kGunCentre{180, 0, 0};

// Looks the gun up afresh on each call and gives null while there is no battle manager, so callers
// test the result.
engine::GameObject* gunObject() {
    BattleManager* b = BattleManager::Instance;
    return b ? b->bulletManager.get() : nullptr;
}

BulletManager* gun() {
    engine::GameObject* g = gunObject();
    return g ? g->getComponent<BulletManager>() : nullptr;
}

float slowRate() { return BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f; }
bool landscape() { return BattleManager::Instance && BattleManager::Instance->deviceOrientationLandscape; }

// General decimal notation: 3 as "3", two and a half as "2.5".
std::string numberText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void showSliderValue(engine::Slider& slider, const char* caption) {
    engine::Transform* first = slider.transform().child(0);
    engine::Text* text = first ? first->gameObject().getComponent<engine::Text>() : nullptr;
    if (text) text->text = caption + numberText(slider.value());
}

}  // namespace

float JoystickController::ClampAngle(float angle, float min, float max) { return aim::clampAngle(angle, min, max); }

// Finds the camera rig and gun bodies that the other methods turn; until this has run, Camera and
// Object are empty and a drag turns nothing.
void JoystickController::start() {
    BattleManager* b = BattleManager::Instance;
    if (b && b->CameraHolder) Camera = b->CameraHolder->getComponent<engine::Rigidbody>();
    if (engine::GameObject* g = gunObject()) Object = g->getComponent<engine::Rigidbody>();
    lastOrientation = engine::screen::orientation();
    jsContainer = gameObject().getComponent<engine::Image>();
    if (engine::Transform* knob = transform().child(0)) joystick = knob->gameObject().getComponent<engine::Image>();
    InputDirection = {};
    // These match kGunCentre, pitch 180 and yaw 0, so the first drag starts from the pose set
    // below without a jump.
    xAngle = 0;
    yAngle = 180;
    if (engine::GameObject* g = gunObject()) g->transform().setEulerAngles(kGunCentre);
}

void JoystickController::onEnable() { resetAim(); }
void JoystickController::onDisable() { resetAim(); }

// Runs on both enabling and disabling, so a widget hidden in mid-drag stops the gun firing. The
// poses come from the battle manager and are skipped without it or before start.
void JoystickController::resetAim() {
    fire(false);
    showTouchBG(false);
    BattleManager* b = BattleManager::Instance;
    if (!b) return;
    if (Camera) turnCameraKeepingGun(b->startCameraRotation);
    if (Object) Object->transform().setEulerAngles(b->bulletManagerRotation);
}

void JoystickController::fire(bool open) {
    if (BulletManager* g = gun()) {
        if (open)
            g->FireOpen();
        else
            g->FireClose();
    }
}

void JoystickController::showTouchBG(bool shown) {
    if (touchBG) touchBG->setActive(shown);
}

// Reads the gun's world rotation before the rig turns and writes it back afterwards, but only if
// the gun sits under the rig; otherwise the rig's turn does not move it.
void JoystickController::turnCameraKeepingGun(engine::Vec3 cameraEuler) {
    if (!Camera) return;
    engine::GameObject* g = Object ? &Object->gameObject() : nullptr;
    const engine::Quat gunRotation = g ? g->transform().rotation() : engine::Quat{};
    Camera->transform().setEulerAngles(cameraEuler);
    if (g && g->transform().isChildOf(&Camera->transform())) g->transform().setRotation(gunRotation);
}

// Input counts only in a live battle with the camera at its battle point. The orientation check
// comes last, so a re-centre overrides a drag applied in the same frame.
void JoystickController::update() {
    MenuManager* menu = MenuManager::Instance;
    BattleManager* b = BattleManager::Instance;
    if (!menu || !b || !menu->TOBATTLE || !b->CameraIsBattlePoint || !b->ALIVE) return;
    TouchRotate();
    if (engine::screen::orientation() != lastOrientation) OrientationChanged();
}

// Each move sets the angles from the press point and the angles saved there, not from the last
// frame, so rounding does not build up over a long drag.
void JoystickController::TouchRotate() {
    if (engine::input::touchCount() == 0) return;
    if (engine::input::touch(0).phase == engine::TouchPhase::Began) {
        const engine::Vec2 p = engine::input::touch(0).position;
        FirstPoint = {p.x, p.y, 0};
        xAngleTemp = xAngle;
        yAngleTemp = yAngle;
        fire(true);
        showTouchBG(false);
    }
    if (engine::input::touch(0).phase == engine::TouchPhase::Moved && Object && Camera) {
        const engine::Vec2 p = engine::input::touch(0).position;
        SecondPoint = {p.x, p.y, 0};
        const BattleValues* v = BattleValues::Instance;
        const bool wide = landscape();
        // Degrees for a drag across the whole screen. At the fallback of 180, a quarter of the
        // width to the right adds 0.25 * 180 = 45 to the yaw.
        const float widthSpeed = v ? (wide ? v->landspaceWidthJoystickSpeed : v->portraitWidthJoystickSpeed) : 180;
        const float heightSpeed = v ? (wide ? v->landspaceHeightJoystickSpeed : v->portraitHeightJoystickSpeed) : 90;
        xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * widthSpeed / static_cast<float>(engine::screen::width());
        yAngle = yAngleTemp + (SecondPoint.y - FirstPoint.y) * heightSpeed / static_cast<float>(engine::screen::height());
        // xAngle is the yaw and yAngle the pitch, so they go into the vector in swapped order.
        Object->transform().setEulerAngles({yAngle, xAngle, 0});
        // Limits the gun only; xAngle and yAngle keep the overshoot, so a finger past a bound must
        // come back by that much before the gun moves again.
        RotationLimit();
        if (!wide) {
            // Read after the limit, so the camera gets the bounded pitch and yaw. In landscape the
            // camera stays put.
            const engine::Vec3 g = Object->transform().eulerAngles();
            turnCameraKeepingGun({g.x, g.y, 0});
        }
    }
    if (engine::input::touch(0).phase == engine::TouchPhase::Ended) {
        fire(false);
        showTouchBG(true);
    }
}

// Works on the angles read back from the transform, not on the drag's own, and writes roll 0. The
// down limit is passed as the minimum and the up limit as the maximum, -14 and 12 as the scene
// sets them.
void JoystickController::RotationLimit() {
    if (!Object) return;
    engine::Transform& t = Object->transform();
    const engine::Vec3 e = t.eulerAngles();
    const bool wide = landscape();
    const float pitch = ClampAngle(e.x, wide ? downRotateLimitLandspace : downRotateLimit,
                                   wide ? upRotateLimitLandspace : upRotateLimit);
    const float yaw = aim::clampYawLowerWins(e.y, wide ? RotYMinLandspace : RotYMin, wide ? RotYMaxLandspace : RotYMax);
    t.setEulerAngles({pitch, yaw, 0});
}

// Puts the gun, the drag angles and the camera back to their starting values together, so the next
// drag starts from the centre. The gun goes first; the camera step then preserves its new
// rotation.
void JoystickController::OrientationChanged() {
    lastOrientation = engine::screen::orientation();
    fire(false);
    showTouchBG(false);
    xAngle = 0;
    yAngle = 180;
    engine::GameObject* g = gunObject();
    if (g) g->transform().setEulerAngles(kGunCentre);
    if (Camera && BattleManager::Instance) turnCameraKeepingGun(BattleManager::Instance->startCameraRotation);
}

// Turns by rate from the knob's deflection, where TouchRotate turns by the finger's offset.
// Sideways deflection drives yaw, around Y, and vertical drives pitch, around X.
void JoystickController::JoystickExecuted() {
    if (!Object || !Camera) return;
    sideSpeedX = InputDirection.x;
    sideSpeedY = InputDirection.y;
    const float s = slowRate();
    const float yawRate = aim::rateTurn(*sideSpeedX, RotateSpeed, RotationPower, ObjectSpeedRotationSmooth) * s;
    const float pitchRate = aim::rateTurn(*sideSpeedY, RotateSpeed, RotationPower, ObjectSpeedRotationSmooth) * s;
    Object->setAngularVelocity({pitchRate, yawRate, 0});
    RotationLimit();
    const engine::Vec3 g = Object->transform().eulerAngles();
    Object->transform().setEulerAngles({g.x, g.y, 0});
    if (landscape()) return;
    // At 60 frames per second, cameraSpeedRotation 0.7 and no slowdown this is about 0.012 a
    // frame; the clamp keeps a long frame from overshooting the gun.
    const float fraction = std::clamp(engine::Time::deltaTime() * cameraSpeedRotation * s, 0.0f, 1.0f);
    const engine::Quat eased = engine::nlerp(Camera->transform().rotation(), Object->transform().rotation(), fraction);
    const engine::Vec3 c = eased.eulerAngles();
    turnCameraKeepingGun({c.x, c.y, 0});
}

// Handles the press as a drag too, so the knob goes to the finger before it moves.
void JoystickController::onPointerDown(engine::PointerEventData& e) {
    if (jsContainer) jsContainer->setEnabled(false);
    onDrag(e);
}

void JoystickController::onDrag(engine::PointerEventData& e) {
    auto* rt = gameObject().getComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Rect screen = rt->screenRect();
    if (screen.width <= 0 || screen.height <= 0) return;
    // The container's size in its own units (a fixed-size widget); stretched ones fall back to pixels.
    const bool fixed = rt->anchorMin == rt->anchorMax;
    const engine::Vec2 size = fixed ? rt->sizeDelta : engine::Vec2{screen.width, screen.height};
    // The pointer relative to the pivot, as a fraction of the container's size.
    float x = (e.position.x - (screen.x + rt->pivot.x * screen.width)) / screen.width;
    float y = (e.position.y - (screen.y + rt->pivot.y * screen.height)) / screen.height;
    // Moves the origin from the pivot corner to the centre. With pivot 0, the left edge gives 2 *
    // 0 - 1 = -1 and the centre 2 * 0.5 - 1 = 0; with pivot 1, the centre gives 2 * -0.5 + 1 = 0.
    x = 2 * x + (rt->pivot.x == 1 ? 1.0f : -1.0f);
    y = 2 * y + (rt->pivot.y == 1 ? 1.0f : -1.0f);
    InputDirection = {x, y, 0};
    // Keeps the direction in the unit circle: a corner at (1, 1) becomes about (0.71, 0.71).
    if (InputDirection.length() > 1) InputDirection = InputDirection.normalized();
    // Full deflection moves the knob a third of the container's size, 100 units for a 300-unit
    // widget.
    if (joystick)
        if (auto* knob = joystick->gameObject().getComponent<engine::RectTransform>())
            knob->anchoredPosition = {InputDirection.x * size.x / 3, InputDirection.y * size.y / 3};
}

void JoystickController::onPointerUp(engine::PointerEventData&) {
    if (jsContainer) jsContainer->setEnabled(true);
    InputDirection = {};
    if (joystick)
        if (auto* knob = joystick->gameObject().getComponent<engine::RectTransform>()) knob->anchoredPosition = {0, 0};
}

void JoystickController::UIJoyStickRotateSpeedSlider() {
    if (!JoyStickRotateSpeedSlider) return;
    RotateSpeed = JoyStickRotateSpeedSlider->value();
    showSliderValue(*JoyStickRotateSpeedSlider, "Joystick Rotate Speed: ");
}

void JoystickController::UIJoyStickRotatePowerSlider() {
    if (!JoyStickRotatePowerSlider) return;
    RotationPower = JoyStickRotatePowerSlider->value();
    showSliderValue(*JoyStickRotatePowerSlider, "Joystick Rotate Power: ");
}

// shown is a local copy of the active state, so writing to it through the reflector changes
// nothing.
void JoystickController::reflect(engine::Reflector& r) {
    bool shown = gameObject().activeInHierarchy();
    r.field("shown", shown);
    r.ref("touchBG", touchBG);
    r.field("InputDirection", InputDirection);
    r.field("RotateSpeed", RotateSpeed);
    r.field("RotationPower", RotationPower);
    r.field("upRotateLimit", upRotateLimit);
    r.field("downRotateLimit", downRotateLimit);
    r.field("RotYMin", RotYMin);
    r.field("RotYMax", RotYMax);
    r.field("upRotateLimitLandspace", upRotateLimitLandspace);
    r.field("downRotateLimitLandspace", downRotateLimitLandspace);
    r.field("RotYMinLandspace", RotYMinLandspace);
    r.field("RotYMaxLandspace", RotYMaxLandspace);
    r.field("ObjectSpeedRotationSmooth", ObjectSpeedRotationSmooth);
    r.field("cameraSpeedRotation", cameraSpeedRotation);
    r.field("xAngle", xAngle);
    r.field("yAngle", yAngle);
}

}  // namespace game
