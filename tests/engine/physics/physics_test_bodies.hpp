// Small builders for the bodies the physics tests drop, cast at and push around.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace engine::test {

inline constexpr float kStep = 0.02f;  // the engine's fixed step, seconds

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& p) const {
        return p.param.name;
    }
};

inline BodyDesc boxDesc(Vec3 position, Vec3 halfExtents, float mass = 0, int layer = 0) {
    BodyDesc d;
    d.shapes = {ShapeDesc::box(halfExtents)};
    d.position = position;
    d.mass = mass;
    d.layer = layer;
    return d;
}

inline BodyDesc sphereDesc(Vec3 position, float radius, float mass = 0, int layer = 0) {
    BodyDesc d;
    d.shapes = {ShapeDesc::sphere(radius)};
    d.position = position;
    d.mass = mass;
    d.layer = layer;
    return d;
}

// Steps the world `steps` times, appending every event it raised to `seen`, in order.
inline void stepCollecting(PhysicsWorld& world, int steps, std::vector<ContactEvent>& seen) {
    for (int i = 0; i < steps; ++i) {
        world.step(kStep);
        seen.insert(seen.end(), world.events().begin(), world.events().end());
    }
}

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace engine::test
