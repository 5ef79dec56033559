// Layout of a user-interface element inside its parent's rectangle (canvas units).
#pragma once

#include "engine/core/component.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"

namespace engine {

class Canvas;

// Maps an element's local canvas coordinates to screen pixels: screen = offset + scale * local.
struct UiFrame {
    Vec2 offset;
    Vec2 scale{1, 1};
    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

class RectTransform : public Component {
    BS_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;  // pivot offset from the anchor reference point
    Vec2 sizeDelta{100, 100};

    // Fills the parent.
    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }

    // This element's rectangle inside a parent rectangle (both in the parent's local units).
    Rect localRect(const Rect& parentRect) const;
    // The rectangle on screen, in pixels, through the canvas scaler and every local scale.
    Rect screenRect() const;
    // The frame that maps this element's children's local units to the screen, and this element's rect.
    void resolve(UiFrame& frame, Rect& rect) const;
    Canvas* canvas() const;

    void reflect(Reflector& r) override;
};

}  // namespace engine
