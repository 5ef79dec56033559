// Spring-driven swing of cloak strips.
#include "game/art/cloth_sway.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/time/time.hpp"

namespace game::art {

// Called by update twice per strip, once for pitch and once for roll. At the default stiffness 40
// and damping 7 the damping is about half the critical value (2 * sqrt(40), near 12.6), so a strip
// overshoots a little before it settles.
void ClothSway::spring(float& angle, float& speed, float target, float k, float d, float dt) {
    // Semi-implicit Euler: stable for the small steps of a frame.
    speed += (k * (target - angle) - d * speed) * dt;
    angle += speed * dt;
}

void ClothSway::awake() {
    // Also runs from update when the strip count changes, which puts all strips back at rest.
    state_.assign(strips.size(), {});
    for (auto& s : state_) s.pitch = restPitch;
}

void ClothSway::update() {
    const float dt = std::min(engine::Time::deltaTime(), 1.0f / 20.0f);
    if (dt <= 0) return;
    time_ += dt;
    engine::Transform& t = transform();
    const engine::Vec3 here = t.position();
    // Without a previous position the velocity is zero, or the first frame would read the distance
    // from the world origin as a leap.
    engine::Vec3 velocity = hasLast_ ? (here - last_) / dt : engine::Vec3{};
    last_ = here;
    hasLast_ = true;
    // Motion in the cloak's own frame: forward motion lifts it back, sideways motion swings it.
    const engine::Vec3 local = t.rotation().inverse() * velocity;
    if (state_.size() != strips.size()) awake();
    for (size_t i = 0; i < strips.size(); ++i) {
        engine::GameObject* strip = strips[i].get();
        // A missing strip keeps its slot, so the depth of the others does not shift.
        if (!strip) continue;
        const float depth = static_cast<float>(i + 1) / static_cast<float>(strips.size());
        const float stir = wind * std::sin(time_ * 1.7f + static_cast<float>(i) * 0.9f) * depth;
        // At 2 m/s forward the lowest strip aims for 4 + 14 = 18 degrees, before wind.
        const float liftTarget = restPitch + std::clamp(local.z * liftPerSpeed, -maxLift * 0.3f, maxLift) * depth + stir;
        const float rollTarget = std::clamp(-local.x * liftPerSpeed * 0.6f, -maxLift * 0.5f, maxLift * 0.5f) * depth +
                                 wind * 0.6f * std::sin(time_ * 1.1f + static_cast<float>(i));
        StripState& s = state_[i];
        spring(s.pitch, s.pitchSpeed, liftTarget, stiffness, damping, dt);
        spring(s.roll, s.rollSpeed, rollTarget, stiffness, damping, dt);
        strip->transform().setLocalEulerAngles({s.pitch, 0, s.roll});
    }
}

void ClothSway::reflect(engine::Reflector& r) {
    r.field("restPitch", restPitch);
    r.field("liftPerSpeed", liftPerSpeed);
    r.field("wind", wind);
}

}  // namespace game::art
