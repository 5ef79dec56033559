// The camera's blood-hit flash: a red overlay over the whole screen that shows and then fades out.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class Image;
}

namespace screenfx {

// Sits on the camera's object; `overlay` is a full-screen image on the top canvas that the flash
// tints (it is shown only while a flash runs, and never catches the pointer).
class BloodHitFlash : public engine::Component {
    BS_COMPONENT(BloodHitFlash)
public:
    engine::Handle<engine::Image> overlay;
    engine::Color color{0.75f, 0.02f, 0.02f, 0.55f};  // alpha is the flash's peak

    // Shows the overlay at its peak for `holdSeconds`, then fades it out over `fadeSeconds` (game time).
    // A hit while a flash runs starts it over.
    void hit(float fadeSeconds, float holdSeconds);
    bool flashing() const { return running_; }
    float alpha() const;

    void awake() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void show(float alpha);
    bool running_ = false;
    float elapsed_ = 0;
    float fade_ = 0;
    float hold_ = 0;
};

// The flash on the main camera, or null when the camera has none.
BloodHitFlash* mainCameraFlash();

}  // namespace screenfx
