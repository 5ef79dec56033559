// Pan recognition, deflection scaling and the knob's drawing of the gesture joystick.
#include "packages/gesture/gesture_joystick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace gesture {

namespace {
// Turns pointer events on a touch area into a deflection and moves the base and knob images to
// match. A press only arms the gesture; drags beyond a threshold make it a pan and report the
// amount, and release or disabling ends it through endPan. Pointer positions are in screen pixels
// while the images are placed in canvas units, so pixelsPerUnit converts between the two.
engine::GameObject& imageChild(engine::GameObject& parent, const char* name, const std::string& sprite, float size) {
    engine::GameObject* o = parent.world().createObject(name, &parent.transform());
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {size, size};
    auto* img = o->addComponent<engine::Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    img->raycastTarget = false;  // the area catches the touches
    return *o;
}
}  // namespace

GestureJoystick& GestureJoystick::create(engine::GameObject& area, const std::string& baseSprite,
                                         const std::string& knobSprite, engine::Vec2 restPosition, float radius) {
    // An image already on the area is kept with its own colour and serves as the catcher.
    if (!area.getComponent<engine::Image>()) {
        auto* catcher = area.addComponent<engine::Image>();
        catcher->color = {1, 1, 1, 0};  // clear: it only catches the pointer
    }
    engine::GameObject& base = imageChild(area, "Base", baseSprite, radius * 2);
    engine::GameObject& knob = imageChild(base, "Knob", knobSprite, radius * 0.9f);
    // Anchored to the middle of the base, so a zero anchoredPosition is the knob's rest and any
    // other value is its offset from there.
    knob.getComponent<engine::RectTransform>()->anchorMin = knob.getComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.5f};
    auto* j = area.addComponent<GestureJoystick>();
    j->base_ = &base;
    j->knob_ = &knob;
    j->baseRadius = radius;
    j->restPosition_ = restPosition;
    base.getComponent<engine::RectTransform>()->anchoredPosition = restPosition;
    return *j;
}

engine::RectTransform* GestureJoystick::baseRect() const { return base_ ? base_->getComponent<engine::RectTransform>() : nullptr; }
engine::RectTransform* GestureJoystick::knobRect() const { return knob_ ? knob_->getComponent<engine::RectTransform>() : nullptr; }

float GestureJoystick::pixelsPerUnit() const {
    // The base has a fixed size, so its size on screen gives the scale.
    engine::RectTransform* b = baseRect();
    // Callers divide by the scale, so 1 stands in when there is no base or its size is zero.
    // Example: a base 240 units wide that covers 480 pixels gives 2, and a radius of 120 units is
    // then 240 pixels.
    if (!b || b->sizeDelta.x <= 0) return 1;
    const float perUnit = b->screenRect().width / b->sizeDelta.x;
    return perUnit > 0 ? perUnit : 1;
}

engine::Vec2 GestureJoystick::baseCentreOnScreen() const {
    engine::RectTransform* b = baseRect();
    return b ? b->screenRect().center() : engine::Vec2{};
}

void GestureJoystick::onPointerDown(engine::PointerEventData& e) {
    const float radiusPixels = baseRadius * pixelsPerUnit();
    if (MoveToGestureStartLocation) {
        // The area's bottom-left in screen pixels is where its local units start.
        auto* rt = gameObject().getComponent<engine::RectTransform>();
        const engine::Rect area = rt ? rt->screenRect() : engine::Rect{};
        if (engine::RectTransform* b = baseRect())
            b->anchoredPosition = (e.position - engine::Vec2{area.x, area.y}) * (1.0f / pixelsPerUnit());
    } else if ((e.position - baseCentreOnScreen()).length() > radiusPixels) {
        return;  // outside the base: not this joystick's gesture
    }
    // No callback yet: a tap that never passes the threshold goes unreported.
    pressed_ = true;
    panning_ = false;
    pressAt_ = e.position;
}

void GestureJoystick::onDrag(engine::PointerEventData& e) {
    if (!pressed_) return;
    // The threshold applies only until the pan starts; afterwards the finger may return close to
    // the press point and still steer.
    if (!panning_ && (e.position - pressAt_).length() < panThresholdPixels) return;
    panning_ = true;
    const float radiusPixels = baseRadius * pixelsPerUnit();
    // Measured from the base's centre, not the press point. With a fixed base, a press near its
    // rim therefore gives a large deflection as soon as the pan starts.
    engine::Vec2 d = (e.position - baseCentreOnScreen()) * (1.0f / radiusPixels);
    if (d.length() > 1) d = d.normalized();
    // The knob follows the unshaped deflection, so it moves even inside the dead zone, where the
    // amount is zero.
    if (engine::RectTransform* k = knobRect()) k->anchoredPosition = d * baseRadius;
    // Outside the dead zone the length is rescaled to [0, 1] and shaped by the power.
    const float len = d.length();
    if (len <= deadZone) {
        amount_ = {};
    } else {
        // Example with deadZone 0.08 and power 1: a length of 0.54 gives 0.46 / 0.92 = 0.5; power
        // 2 would make it 0.25. Dividing by `len` below keeps the direction and replaces only the
        // length.
        const float shaped = engine::pmath::pow((len - deadZone) / (1 - deadZone), power);
        amount_ = d * (shaped / len);
    }
    if (callback_) callback_(*this, amount_);
}

void GestureJoystick::onPointerUp(engine::PointerEventData&) { endPan(); }
void GestureJoystick::onDisable() { endPan(); }

// Safe to repeat: `panning_` is read before it is cleared, so a release followed by a disable
// sends the closing zero once. State and images are reset first, so the callback already sees the
// joystick at rest.
void GestureJoystick::endPan() {
    const bool wasPanning = panning_;
    pressed_ = false;
    panning_ = false;
    amount_ = {};
    if (engine::RectTransform* k = knobRect()) k->anchoredPosition = {};
    if (MoveToGestureStartLocation)
        if (engine::RectTransform* b = baseRect()) b->anchoredPosition = restPosition_;
    if (wasPanning && callback_) callback_(*this, amount_);
}

void GestureJoystick::reflect(engine::Reflector& r) {
    r.field("MoveToGestureStartLocation", MoveToGestureStartLocation);
    r.field("baseRadius", baseRadius);
    r.field("deadZone", deadZone);
    r.field("power", power);
    r.field("amount", amount_);
    r.field("panning", panning_);
}

}  // namespace gesture
