// A cloak that moves: hinged strips that swing back as their owner walks, settle under a spring, and
// stir in the wind. It only runs while its object is active (the high-quality cloaks).
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace game::art {

class ClothSway : public engine::Component {
    BS_COMPONENT(ClothSway)
public:
    // Strips from the top down; each hangs from the one before it and turns about its top edge.
    std::vector<engine::Handle<engine::GameObject>> strips;
    float restPitch = 4;       // degrees each strip leans back when still
    float liftPerSpeed = 7;    // degrees of lift per metre per second of forward motion
    float maxLift = 28;        // degrees, per strip
    float stiffness = 40;      // pull back to the target, per second squared
    float damping = 7;         // per second
    float wind = 3;            // degrees of stirring

    void awake() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

    // One step of a damped spring toward `target` (angle and speed in degrees, degrees per second).
    static void spring(float& angle, float& speed, float target, float stiffness, float damping, float dt);

private:
    struct StripState {
        float pitch = 0, pitchSpeed = 0, roll = 0, rollSpeed = 0;
    };
    std::vector<StripState> state_;
    engine::Vec3 last_;
    bool hasLast_ = false;
    float time_ = 0;
};

}  // namespace game::art
