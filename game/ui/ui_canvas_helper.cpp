// Registration, watching the screen and anchoring the safe-area children.
#include "game/ui/ui_canvas_helper.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

namespace {
// Fits the safe-area child of each canvas to the screen and reports turns and size changes through
// static events. Helpers join one shared list in awake and leave it when destroyed. The first in
// the list compares the live screen with the shared record in update; a change goes into the
// record first, and then the event fires or the helpers re-anchor. The size queries read the same
// list.
engine::Vec2 screenSize() {
    return {static_cast<float>(engine::screen::width()), static_cast<float>(engine::screen::height())};
}
}  // namespace

// Divides the pixel rectangle by the screen size: on a 1000 x 2000 screen, a safe area at (0, 100)
// of 1000 x 1800 gives anchors (0, 0.05) and (1, 0.95). A screen without width or height gets
// full-stretch anchors, which avoids dividing by zero.
SafeAnchors safeAreaAnchors(const engine::Rect& s, float w, float h) {
    if (w <= 0 || h <= 0) return {{0, 0}, {1, 1}};
    return {{s.x / w, s.y / h}, {(s.x + s.width) / w, (s.y + s.height) / h}};
}

bool UICanvasHelper::onMobilePlatform() { return engine::screen::reportsSafeArea(); }

void UICanvasHelper::resetForNewApp() {
    helpers_.clear();
    isLandscape_ = false;
    screenChangeVarsInitialized_ = false;
    lastOrientation_ = engine::DeviceOrientation::Portrait;
    lastResolution_ = {0, 0};
    lastSafeArea_ = {0, 0, 0, 0};
}

void UICanvasHelper::awake() {
    if (std::find(helpers_.begin(), helpers_.end(), this) == helpers_.end()) helpers_.push_back(this);
    canvas = gameObject().getComponent<engine::Canvas>();
    rectTransform = gameObject().getComponent<engine::RectTransform>();
    // Only a direct child counts: a "SafeArea" with another parent is ignored.
    if (engine::Transform* child = transform().find("SafeArea"); child && child->parent() == &transform())
        safeAreaTransform = child->gameObject().getComponent<engine::RectTransform>();
    // The first helper to wake fills the shared record. A later one must leave it alone, or a
    // change not yet reported would be lost.
    if (!screenChangeVarsInitialized_) {
        lastOrientation_ = engine::screen::orientation();
        lastResolution_ = screenSize();
        lastSafeArea_ = engine::screen::safeArea();
        screenChangeVarsInitialized_ = true;
    }
}

void UICanvasHelper::start() { ApplySafeArea(); }

void UICanvasHelper::ApplySafeArea() {
    if (!safeAreaTransform) return;
    // A screen-space canvas covers the whole screen: its pixel rectangle is the screen's.
    const engine::Vec2 pixels = screenSize();
    const SafeAnchors a = safeAreaAnchors(engine::screen::safeArea(), pixels.x, pixels.y);
    safeAreaTransform->anchorMin = a.min;
    safeAreaTransform->anchorMax = a.max;
}

void UICanvasHelper::update() {
    if (helpers_.empty() || helpers_.front() != this) return;
    if (onMobilePlatform()) {
        // Two separate checks, so a turn that also moves the safe area is handled in the same
        // frame.
        if (engine::screen::orientation() != lastOrientation_) OrientationChanged();
        if (!(engine::screen::safeArea() == lastSafeArea_)) SafeAreaChanged();
    } else {
        const engine::Vec2 now = screenSize();
        if (now.x != lastResolution_.x || now.y != lastResolution_.y) ResolutionChanged();
    }
}

void UICanvasHelper::OrientationChanged() {
    // The record changes before the event fires, so listeners read the new isLandscape and the
    // next update does not report the same turn again.
    lastOrientation_ = engine::screen::orientation();
    lastResolution_ = screenSize();
    isLandscape_ = lastOrientation_ == engine::DeviceOrientation::LandscapeLeft ||
                   lastOrientation_ == engine::DeviceOrientation::LandscapeRight;
    onOrientationChange.invoke();
}

void UICanvasHelper::ResolutionChanged() {
    const engine::Vec2 now = screenSize();
    if (now.x == lastResolution_.x && now.y == lastResolution_.y) return;
    lastResolution_ = now;
    // A square window counts as portrait.
    isLandscape_ = now.x > now.y;
    onResolutionChange.invoke();
}

void UICanvasHelper::SafeAreaChanged() {
    const engine::Rect now = engine::screen::safeArea();
    if (now == lastSafeArea_) return;
    lastSafeArea_ = now;
    // A copy: a listener may add or remove helpers.
    const std::vector<UICanvasHelper*> all = helpers_;
    for (UICanvasHelper* h : all) h->ApplySafeArea();
}

engine::Vec2 UICanvasHelper::sizeOf(const engine::RectTransform* rt) const {
    // The canvas component's size comes first, then the root rectangle's sizeDelta; with neither,
    // the size is zero.
    const engine::Vec2 canvasSize = canvas ? canvas->size() : (rectTransform ? rectTransform->sizeDelta : engine::Vec2{});
    if (!rt || rt == rectTransform.get()) return canvasSize;
    // Resolves the child's anchors and offsets against a parent rectangle of the canvas size
    // placed at the origin.
    const engine::Rect r = rt->localRect({0, 0, canvasSize.x, canvasSize.y});
    return {r.width, r.height};
}

engine::Vec2 UICanvasHelper::GetCanvasSize() {
    if (helpers_.empty()) return {};
    return helpers_.front()->sizeOf(nullptr);
}

engine::Vec2 UICanvasHelper::GetSafeAreaSize() {
    for (UICanvasHelper* h : helpers_)
        if (h->safeAreaTransform) return h->sizeOf(h->safeAreaTransform.get());
    return GetCanvasSize();
}

void UICanvasHelper::unregister() {
    // Erasing keeps the order, so the next helper in the list takes over the watching.
    std::erase(helpers_, this);
}

// Leaves the list at once; the destructor's second call then finds nothing to erase.
void UICanvasHelper::onDestroy() { unregister(); }

// A world torn down skips onDestroy; the list must still never hold a dead helper.
UICanvasHelper::~UICanvasHelper() { unregister(); }

void UICanvasHelper::reflect(engine::Reflector& r) {
    bool landscape = isLandscape_;
    r.field("isLandscape", landscape);
    bool watching = !helpers_.empty() && helpers_.front() == this;
    r.field("watching", watching);
    r.ref("safeAreaTransform", safeAreaTransform);
}

}  // namespace game
