// Flight, landing and rest of a fallen chunk.
#include "packages/ai/debris.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quat.hpp"
#include "engine/time/time.hpp"

namespace ai {

namespace {
constexpr float kRestSpeed = 0.05f;  // metres per second: slower than this on the ground, it rests
constexpr float kRestSpin = 0.2f;    // radians per second
}  // namespace

void Debris::fixedUpdate() {
    if (asleep_) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    velocity.y -= gravity * dt;
    p += velocity * dt;
    const float floor = groundHeight + restHeight;
    const bool grounded = p.y <= floor;
    if (grounded) {
        p.y = floor;
        if (velocity.y < 0) velocity.y = -velocity.y * bounce;
        if (velocity.y < 0.5f) velocity.y = 0;  // too slow to leave the ground again
        const float keep = std::max(0.0f, 1 - groundDrag * dt);
        velocity.x *= keep, velocity.z *= keep;
        angularVelocity *= keep;
    }
    const float spin = angularVelocity.length();
    if (spin > 1e-4f) {
        const engine::Quat turn = engine::Quat::angleAxis(spin * dt * engine::mathf::kRad2Deg, angularVelocity / spin);
        t.setPositionAndRotation(p, turn * t.rotation());
    } else {
        t.setPosition(p);
    }
    if (grounded && velocity.length() < kRestSpeed && spin < kRestSpin) {
        asleep_ = true;
        setEnabled(false);  // no more steps: the heap costs nothing while it lies there
    }
}

void Debris::reflect(engine::Reflector& r) {
    r.field("velocity", velocity);
    bool sleeping = asleep_;
    r.field("asleep", sleeping);
}

}  // namespace ai
