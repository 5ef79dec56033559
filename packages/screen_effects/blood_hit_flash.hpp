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
    engine::Color color{0.75f, 0.02f, 0.02f, 0.4f};  // alpha is the flash's peak
    // Seconds after a flash until the next one may reach the peak again; one sooner is weaker in
    // proportion, so a stream of blows pulses faintly instead of holding the screen red.
    float recoverySeconds = 1.5f;

    // Shows the overlay at its peak (or less, see recoverySeconds) for `holdSeconds`, then fades it
    // out over `fadeSeconds` (game time). A hit while a flash runs starts it over, never brighter
    // than it is now plus what the recovery allows.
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
    float strength_ = 0;             // this flash's peak alpha
    float sinceLast_ = 1e9f;         // game seconds since the last flash began
};

// The flash on the main camera, or null when the camera has none.
BloodHitFlash* mainCameraFlash();

}  // namespace screenfx
