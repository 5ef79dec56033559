// A chunk that fell off a dead agent: it flies, lands on the ground its agent stood on, tumbles to
// rest and sleeps. It meets nothing but that ground and has no physics body, so a field of them
// costs the simulation nothing and removing them costs it nothing either.
#pragma once

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

namespace ai {

class Debris : public engine::Component {
    BS_COMPONENT(Debris)
public:
    engine::Vec3 velocity;         // metres per second, world
    engine::Vec3 angularVelocity;  // radians per second, world axes
    float groundHeight = 0;        // world y of the ground, metres
    float restHeight = 0.05f;      // metres of its origin above the ground when it lies there
    float bounce = 0.25f;          // share of the downward speed kept on landing
    float groundDrag = 5;          // per second, while on the ground: slides and spins die out
    float gravity = 9.81f;         // metres per second squared

    bool asleep() const { return asleep_; }
    void fixedUpdate() override;
    void reflect(engine::Reflector& r) override;

private:
    bool asleep_ = false;
};

}  // namespace ai
