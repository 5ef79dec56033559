// What every shot does to the player's view: the gun's model kicks back, the view kicks up a touch
// (drawn only: the aim and the transforms stay as they are), and in tap mode a reticle marks the spot
// the shot was sent to.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {
class BulletManager;
}

namespace game::art {

// On the gun; `model` is the gun's own model, a child whose place nothing else reads.
class ShotKick : public engine::Component {
    BS_COMPONENT(ShotKick)
public:
    engine::Handle<engine::GameObject> model;
    float recoilMetres = 0.035f;  // the model's kick back
    float recoilSeconds = 0.09f;  // back to rest
    float kickDegrees = 0.7f;     // the view's kick up
    float kickSeconds = 0.12f;

    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    // 1 at the shot, down to 0 over `seconds`.
    static float decay(float since, float seconds);

private:
    int seen_ = -1;
    float since_ = 1e9f;
};

// On the battle canvas: in tap mode, a ring on each spot a shot was sent to, for a moment.
class AimReticle : public engine::Component {
    BS_COMPONENT(AimReticle)
public:
    engine::Handle<engine::Image> reticle;
    float showSeconds = 0.45f;

    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;
    bool shown() const;

private:
    int seen_ = -1;
    float since_ = 1e9f;
    engine::Vec3 spot_;
};

// Adds ShotKick to the gun and the reticle to the battle canvas.
void addShotFeedback(engine::GameObject& gun, engine::GameObject& battleCanvas);

}  // namespace game::art
