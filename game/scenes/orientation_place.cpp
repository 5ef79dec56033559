// Switching an element's rect between its portrait and landscape places.
#include "game/scenes/orientation_place.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game::ui {

namespace {
bool screenIsWide(engine::World& w) { return w.input().screenWidth() > w.input().screenHeight(); }
}  // namespace

void OrientationPlace::awake() { applyNow(); }

void OrientationPlace::applyNow() { apply(screenIsWide(world())); }

void OrientationPlace::lateUpdate() {
    const bool wide = screenIsWide(world());
    if (!applied_ || wide != wide_) apply(wide);
}

void OrientationPlace::apply(bool wide) {
    auto* rt = gameObject().getComponent<engine::RectTransform>();
    if (!rt) return;
    const Place& p = wide ? landscape : portrait;
    rt->anchorMin = rt->anchorMax = p.anchor;
    rt->pivot = p.pivot;
    rt->anchoredPosition = p.position;
    rt->sizeDelta = p.size;
    wide_ = wide;
    applied_ = true;
}

void OrientationPlace::reflect(engine::Reflector& r) {
    bool wide = wide_;
    r.field("landscape", wide);
}

OrientationPlace& placeByOrientation(engine::GameObject& element, const Place& portrait, const Place& landscape) {
    auto* o = element.addComponent<OrientationPlace>();
    o->portrait = portrait;
    o->landscape = landscape;
    // Placed now as well, for code that reads the rect before the scene's first frame.
    o->applyNow();
    return *o;
}

}  // namespace game::ui
