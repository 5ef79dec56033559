// Rect layout: anchors, pivot, anchored position and size delta.
#include "engine/ui/rect_transform.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

// Works out rectangles by plain arithmetic from the parent's rectangle, while the screen rectangle
// comes from the event system. An element that no active root canvas reaches gets an empty
// rectangle there.
Rect RectTransform::localRect(const Rect& p) const {
    Vec2 minC{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vec2 maxC{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // The size delta adds to the span between the anchors: in a 200-wide parent, anchors 0 and 1
    // with -20 give 180, while equal anchors make the delta the whole size.
    Vec2 size{maxC.x - minC.x + sizeDelta.x, maxC.y - minC.y + sizeDelta.y};
    Vec2 ref{minC.x + (maxC.x - minC.x) * pivot.x, minC.y + (maxC.y - minC.y) * pivot.y};
    Vec2 pivotPoint = ref + anchoredPosition;
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = &const_cast<RectTransform*>(this)->transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) return c->rootCanvas();
    return nullptr;
}

Rect RectTransform::screenRect() const {
    return world().eventSystem().screenRectOf(*this).value_or(Rect{});
}

void RectTransform::reflect(Reflector& r) {
    r.field("anchorMin", anchorMin);
    r.field("anchorMax", anchorMax);
    r.field("pivot", pivot);
    r.field("anchoredPosition", anchoredPosition);
    r.field("sizeDelta", sizeDelta);
}

}  // namespace engine
