// User-interface widgets: images, texts, buttons, sliders, toggles.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"
#include "engine/ui/event.hpp"
#include "engine/ui/pointer.hpp"

namespace engine {

// Something drawn on a canvas; raycast targets receive the pointer.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    void onEnable() override;
    void onDisable() override;
    void reflect(Reflector& r) override;

private:
    friend class EventSystem;
    int registryIndex_ = -1;  // in the event system's list of enabled graphics
};

class Image : public Graphic {
    BS_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // name in the sprite atlas; empty draws a plain quad in the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;      // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom,1 right,2 top,3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
    void reflect(Reflector& r) override;

private:
    float fillAmount_ = 1;
};

class Text : public Graphic {
    BS_COMPONENT(Text)
public:
    enum class Align { Left, Center, Right };
    std::string text;  // UTF-8
    float fontSize = 32;  // canvas units
    Align alignment = Align::Center;
    bool bold = false;
    Text() { raycastTarget = false; }
    void reflect(Reflector& r) override;
};

class Selectable : public Component {
public:
    bool interactable = true;
    void reflect(Reflector& r) override;
};

class Button : public Selectable, public PointerClickHandler {
    BS_COMPONENT(Button)
public:
    Event<> onClick;
    void onPointerClick(PointerEventData& e) override;
    // Clicks as a finger would: only while interactable and active.
    void press();
};

class Slider : public Selectable, public PointerDownHandler, public DragHandler {
    BS_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps to [minValue, maxValue]; raises onValueChanged when the value changes.
    void setValue(float v);
    // Sets the value without raising the event.
    void setValueWithoutNotify(float v);
    float normalizedValue() const;

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void reflect(Reflector& r) override;

private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 screen);
    float value_ = 0;
};

class Toggle : public Selectable, public PointerClickHandler {
    BS_COMPONENT(Toggle)
public:
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void onPointerClick(PointerEventData& e) override;
    void reflect(Reflector& r) override;

private:
    bool isOn_ = false;
};

}  // namespace engine
