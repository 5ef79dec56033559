// Widget behaviour: fill clamping, button clicks, slider values and toggles.
#include "engine/ui/widgets.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

// Keeps enabled graphics listed with the event system and turns pointer events into clicks, slider
// values and toggles. Handlers check the state of their widget first, then go through the same
// setters that code calls, so listeners hear of either source alike. Setters stay silent when the
// value does not change.
void Graphic::onEnable() { world().eventSystem().addGraphic(*this); }
void Graphic::onDisable() { world().eventSystem().removeGraphic(*this); }

void Graphic::reflect(Reflector& r) {
    r.field("color", color);
    r.field("raycastTarget", raycastTarget);
}

void Image::reflect(Reflector& r) {
    Graphic::reflect(r);
    r.field("sprite", sprite);
    // The reflector gets a copy, so nothing it does can bypass the clamp in setFillAmount.
    float f = fillAmount_;
    r.field("fillAmount", f);
}

void Text::reflect(Reflector& r) {
    Graphic::reflect(r);
    r.field("text", text);
    r.field("fontSize", fontSize);
}

void Selectable::reflect(Reflector& r) { r.field("interactable", interactable); }

void Button::onPointerClick(PointerEventData&) { press(); }

void Button::press() {
    if (!interactable || !isActiveAndEnabled()) return;
    world().eventSystem().buttonClicked.invoke(*this);
    onClick.invoke();
}

float Slider::clampValue(float v) const {
    // Sorting the bounds lets a slider run backwards, from 10 to 0 say. Rounding comes before the
    // clamp, so a bound of 2.5 stays reachable: 2.6 rounds to 3, then clamps to 2.5.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return v < lo ? lo : (v > hi ? hi : v);
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    if (c == value_) return;
    value_ = c;
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::setFromPointer(Vec2 screen) {
    if (!interactable) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    // Off any active canvas the rectangle is empty; leaving here keeps the value and avoids
    // dividing by zero.
    if (r.width <= 0) return;
    float t = (screen.x - r.x) / r.width;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // A touch at x 150 on a slider from 100 to 300 gives t = 0.25, so a range of 0 to 10 yields
    // 2.5, or 3 in whole numbers.
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::onPointerDown(PointerEventData& e) { setFromPointer(e.position); }
void Slider::onDrag(PointerEventData& e) { setFromPointer(e.position); }

void Slider::reflect(Reflector& r) {
    Selectable::reflect(r);
    r.field("minValue", minValue);
    r.field("maxValue", maxValue);
    float v = value_;
    r.field("value", v);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.invoke(isOn_);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (interactable && isActiveAndEnabled()) setIsOn(!isOn_);
}

void Toggle::reflect(Reflector& r) {
    Selectable::reflect(r);
    bool on = isOn_;
    r.field("isOn", on);
}

}  // namespace engine
