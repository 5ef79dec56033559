// An on-screen joystick driven by a pan gesture: a touch area (this component's element, a clear
// raycast target) with a base and a knob drawn from the sprite atlas. While a pan drags it, the
// callback gets the joystick and the deflection (x right, y up, length at most 1, zero at rest);
// when the pan ends the callback gets zero once.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/pointer.hpp"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace gesture {

class GestureJoystick : public engine::Component,
                        public engine::PointerDownHandler,
                        public engine::DragHandler,
                        public engine::PointerUpHandler {
    BS_COMPONENT(GestureJoystick)
public:
    using Callback = std::function<void(GestureJoystick&, engine::Vec2 amount)>;

    // One callback: a new one replaces the old.
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    bool hasCallback() const { return static_cast<bool>(callback_); }

    // True: a press anywhere in the touch area moves the base there and starts the pan from it.
    // False: only a press on the base (within its radius) starts a pan; the base stays put.
    bool MoveToGestureStartLocation = false;
    float baseRadius = 120;       // canvas units: the knob's full travel
    float deadZone = 0.08f;       // deflection below this reads as zero
    float power = 1;              // deflection beyond the dead zone, rescaled to [0, 1], raised to this
    float panThresholdPixels = 6; // travel before a press counts as a pan

    // Builds the base and knob images under `area` (a rect-transform element) and adds the joystick to
    // it; the base rests at `restPosition` (canvas units from the area's bottom-left).
    static GestureJoystick& create(engine::GameObject& area, const std::string& baseSprite, const std::string& knobSprite,
                                   engine::Vec2 restPosition, float radius);

    engine::Vec2 amount() const { return amount_; }
    bool panning() const { return panning_; }

    void onPointerDown(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onDisable() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::RectTransform* baseRect() const;
    engine::RectTransform* knobRect() const;
    // Screen pixels per canvas unit of the area.
    float pixelsPerUnit() const;
    engine::Vec2 baseCentreOnScreen() const;
    void endPan();

    Callback callback_;
    engine::Handle<engine::GameObject> base_;
    engine::Handle<engine::GameObject> knob_;
    engine::Vec2 restPosition_;
    engine::Vec2 amount_;
    engine::Vec2 pressAt_;
    bool pressed_ = false;
    bool panning_ = false;
};

}  // namespace gesture
