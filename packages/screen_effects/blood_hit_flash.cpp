// Timing and tinting of the blood-hit overlay.
#include "packages/screen_effects/blood_hit_flash.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"

namespace screenfx {

// Runs a timed overlay: hit() sets the strength and timers, update() advances them and alpha()
// derives the current opacity, which show() writes to the image. The image stays inactive between
// flashes.
void BloodHitFlash::awake() {
    if (engine::Image* img = overlay.get()) {
        img->raycastTarget = false;
        img->gameObject().setActive(false);
    }
}

void BloodHitFlash::hit(float fadeSeconds, float holdSeconds) {
    const float recovered = recoverySeconds > 0 ? std::min(1.0f, sinceLast_ / recoverySeconds) : 1.0f;
    // alpha() must be read before the timers are reset below, so a new hit never dims a running
    // flash. Example: with peak 0.4, a hit 0.75 s after the last is half recovered and gets 0.2,
    // or the current alpha if higher.
    strength_ = std::min(color.a, std::max(alpha(), color.a * recovered));
    sinceLast_ = 0;
    running_ = true;
    elapsed_ = 0;
    fade_ = std::max(0.0f, fadeSeconds);
    hold_ = std::max(0.0f, holdSeconds);
    show(strength_);
}

float BloodHitFlash::alpha() const {
    if (!running_) return 0;
    if (elapsed_ <= hold_) return strength_;
    // Also keeps the division below from dividing by zero.
    if (fade_ <= 0) return 0;
    return strength_ * std::max(0.0f, 1.0f - (elapsed_ - hold_) / fade_);
}

void BloodHitFlash::update() {
    // Counted before the early return, because recovery goes on between flashes.
    sinceLast_ += engine::Time::deltaTime();
    if (!running_) return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= hold_ + fade_) {
        running_ = false;
        if (engine::Image* img = overlay.get()) img->gameObject().setActive(false);
        return;
    }
    show(alpha());
}

void BloodHitFlash::show(float a) {
    engine::Image* img = overlay.get();
    if (!img) return;
    img->color = {color.r, color.g, color.b, a};
    img->gameObject().setActive(true);
}

void BloodHitFlash::reflect(engine::Reflector& r) {
    bool on = running_;
    r.field("flashing", on);
    float a = alpha();
    r.field("alpha", a);
}

BloodHitFlash* mainCameraFlash() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->gameObject().getComponent<BloodHitFlash>() : nullptr;
}

}  // namespace screenfx
