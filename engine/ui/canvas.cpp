// Canvas sizing through the scaler.
#include "engine/ui/canvas.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

void Canvas::onEnable() { world().eventSystem().addCanvas(*this); }
void Canvas::onDisable() { world().eventSystem().removeCanvas(*this); }

// Mixing in log space lets opposite ratios cancel: a screen twice as wide and half as high as the
// reference gives logs 1 and -1, and match 0.5 yields scale 1, where a plain average would yield
// 1.25.
float canvasScale(Vec2 screen, Vec2 reference, float match) {
    // A size of zero has no finite logarithm, and returning 1 also spares Canvas::size a division
    // by zero.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float lw = pmath::log2(screen.x / reference.x);
    float lh = pmath::log2(screen.y / reference.y);
    return pmath::exp2(mathf::lerp(lw, lh, match));
}

float CanvasScaler::computeScale(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    return canvasScale({w, h}, referenceResolution, matchWidthOrHeight);
}

void CanvasScaler::reflect(Reflector& r) {
    r.field("referenceResolution", referenceResolution);
    r.field("matchWidthOrHeight", matchWidthOrHeight);
    r.field("scaleFactor", scaleFactor);
}

// The walk goes on past each canvas it meets, so the last one kept is the outermost.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    auto* self = const_cast<Canvas*>(this);
    Canvas* root = self->rootCanvas();
    auto& in = world().input();
    // The root's scaler decides for nested canvases too, so a whole tree shares one scale; without
    // a scaler a unit is a pixel.
    if (auto* s = root->gameObject().getComponent<CanvasScaler>())
        return s->computeScale(static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight()));
    return 1;
}

Vec2 Canvas::size() const {
    auto& in = world().input();
    float s = scaleFactor();
    return {static_cast<float>(in.screenWidth()) / s, static_cast<float>(in.screenHeight()) / s};
}

void Canvas::reflect(Reflector& r) { r.field("sortingOrder", sortingOrder); }

}  // namespace engine
