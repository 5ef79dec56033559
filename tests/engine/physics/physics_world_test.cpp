// Tests for PhysicsWorld bodies: ids, force modes, gravity, kinematic motion and bad descriptions.
#include "engine/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>

#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::expectNear;
using test::kStep;
using test::sphereDesc;

// ---- ids ------------------------------------------------------------------------------------------

TEST(PhysicsIds, DestroyedIdStaysInvalidWhenItsSlotIsReused) {
    PhysicsWorld world;
    // Creating right after destroying gives the world the chance to reuse the freed slot, the case
    // in which a stale id could wrongly reach the new body.
    const BodyId old = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    world.destroyBody(old);
    const BodyId reused = world.createBody(sphereDesc({3, 0, 0}, 0.5f, 1));

    EXPECT_NE(reused, old);
    EXPECT_FALSE(world.isValid(old));
    EXPECT_TRUE(world.isValid(reused));
    // Reads and writes through a stale id both throw, while destroyBody below accepts one and does
    // nothing.
    EXPECT_THROW(world.getPose(old), std::invalid_argument);
    EXPECT_THROW(world.setVelocity(old, {1, 0, 0}), std::invalid_argument);
    world.destroyBody(old);  // a second destroy must not take the new body with it
    EXPECT_TRUE(world.isValid(reused));
    EXPECT_EQ(world.bodyCount(), 1u);
    expectNear(world.getPose(reused).position, {3, 0, 0}, 1e-6f);
}

TEST(PhysicsIds, NoBodyIsNeverValid) {
    PhysicsWorld world;
    // A live body is present, so the refusal of kNoBody cannot come merely from the world being
    // empty.
    world.createBody(sphereDesc({0, 0, 0}, 0.5f));
    EXPECT_FALSE(world.isValid(kNoBody));
    EXPECT_THROW(world.getPose(kNoBody), std::invalid_argument);
}

// Churning one slot far past the generation range must never hand an id out twice.
TEST(PhysicsIds, IdsNeverRepeatEvenAfterTheGenerationRunsOut) {
    PhysicsWorld world;
    std::set<BodyId> seen;
    constexpr int kCycles = 70000;  // more than the 65535 generations a slot has
    // Only one body is alive at a time, so freed slots can be reused cycle after cycle and their
    // generations used up.
    for (int i = 0; i < kCycles; ++i) {
        const BodyId id = world.createBody(sphereDesc({0, 0, 0}, 0.5f));
        // insert returns false in second when the id is already in the set. ASSERT ends the run at
        // the first repeat instead of logging thousands.
        ASSERT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice, at cycle " << i;
        world.destroyBody(id);
    }
    // Creation must still work after the churn and give an id that none of the cycles received.
    const BodyId last = world.createBody(sphereDesc({0, 0, 0}, 0.5f));
    EXPECT_TRUE(world.isValid(last));
    EXPECT_EQ(seen.count(last), 0u);
}

TEST(PhysicsIds, ForEachBodyVisitsLiveBodiesOnly) {
    PhysicsWorld world;
    const BodyId a = world.createBody(sphereDesc({0, 0, 0}, 0.5f));
    const BodyId b = world.createBody(sphereDesc({2, 0, 0}, 0.5f));
    const BodyId c = world.createBody(sphereDesc({4, 0, 0}, 0.5f));
    world.destroyBody(b);
    world.setEnabled(c, false);
    std::set<BodyId> visited;
    world.forEachBody([&](BodyId id) { visited.insert(id); });
    // The destroyed body is gone but the disabled one is still visited: a body counts as live
    // until it is destroyed, whether or not it is enabled.
    EXPECT_EQ(visited, (std::set<BodyId>{a, c}));
}

// ---- forces ---------------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount;         // along +X
    float expectedSpeed;  // metres per second after one step, for a 2 kg body
};
// GoogleTest prints the case through this, found by argument-dependent lookup.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class PhysicsForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForceModes, OneStepChangesVelocityByTheModesRule) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyDesc d = sphereDesc({0, 0, 0}, 0.5f, 2.0f);
    // Gravity would add to the velocity, and expectNear checks all three axes, so it is turned off
    // to leave only the push.
    d.useGravity = false;
    const BodyId id = world.createBody(d);

    world.addForce(id, {c.amount / 2, 0, 0}, c.mode);  // two halves add up within a step
    world.addForce(id, {c.amount / 2, 0, 0}, c.mode);
    world.step(kStep);
    expectNear(world.velocity(id), {c.expectedSpeed, 0, 0}, 1e-5f);

    world.step(kStep);  // nothing carries over into the next step
    expectNear(world.velocity(id), {c.expectedSpeed, 0, 0}, 1e-5f);

    // If the earlier halves were still stored, this step would bring the speed to three times the
    // expected change instead of two.
    world.addForce(id, {c.amount, 0, 0}, c.mode);  // and a later push starts from nothing
    world.step(kStep);
    expectNear(world.velocity(id), {2 * c.expectedSpeed, 0, 0}, 1e-5f);
}

// The 2 kg mass and 0.02 s step keep the rules apart. Force divides by mass and scales by the step
// (0.04), Impulse only divides by mass (2), VelocityChange does neither (4), and Acceleration only
// scales by the step (0.08).
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 4, 4.0f / 2 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4, 4.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4, 4},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 4, 4 * 0.02f}),
                         test::CaseName{});

TEST(PhysicsForces, ForceOnDestroyedBodyDoesNotReachTheBodyReusingItsSlot) {
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    const BodyId old = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    // Forces wait until the next step, so this one is still pending when the body is destroyed. If
    // it reached the 1 kg body created next, that body would move at 100 m/s.
    world.addForce(old, {100, 0, 0}, ForceMode::Impulse);
    world.destroyBody(old);
    const BodyId fresh = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    world.step(kStep);
    expectNear(world.velocity(fresh), {0, 0, 0}, 1e-6f);
}

TEST(PhysicsForces, BodiesThatAreNotDynamicIgnoreForces) {
    PhysicsWorld world;
    // This body has a mass and is held back only by its kinematic flag, while the second is static
    // because its mass is 0. Both reasons for not being dynamic are covered.
    BodyDesc kinematic = sphereDesc({0, 0, 0}, 0.5f, 1);
    kinematic.kinematic = true;
    const BodyId k = world.createBody(kinematic);
    const BodyId s = world.createBody(sphereDesc({5, 0, 0}, 0.5f, 0));
    for (BodyId id : {k, s}) world.addForce(id, {0, 100, 0}, ForceMode::Impulse);
    // If the impulse took effect on the 1 kg body, it would move about 100 * 0.02 = 2 units in
    // this step, far outside the tolerance.
    world.step(kStep);
    expectNear(world.getPose(k).position, {0, 0, 0}, 1e-6f);
    expectNear(world.getPose(s).position, {5, 0, 0}, 1e-6f);
}

// ---- gravity and motion ---------------------------------------------------------------------------

TEST(PhysicsGravity, FreeFallFollowsTheFixedStep) {
    PhysicsWorld world;
    expectNear(world.gravity(), {0, -9.81f, 0}, 1e-6f);
    const BodyId falling = world.createBody(sphereDesc({0, 100, 0}, 0.5f, 1));
    BodyDesc floating = sphereDesc({5, 100, 0}, 0.5f, 1);
    floating.useGravity = false;
    const BodyId still = world.createBody(floating);

    // 50 steps of 0.02 s make one second, so the speed reaches 9.81. The drop is 9.81 * 0.0004 *
    // 1275, about 5.003, against 4.905 for the continuous formula, so the check would notice a
    // different integration order.
    constexpr int kSteps = 50;
    for (int i = 0; i < kSteps; ++i) world.step(kStep);

    // Velocity first, then position, once per step: y drops by g dt^2 (1 + 2 + ... + N).
    const float g = 9.81f;
    expectNear(world.velocity(falling), {0, -g * kStep * kSteps, 0}, 1e-3f);
    EXPECT_NEAR(world.getPose(falling).position.y, 100 - g * kStep * kStep * kSteps * (kSteps + 1) / 2, 1e-3f);
    expectNear(world.getPose(still).position, {5, 100, 0}, 1e-6f);
}

TEST(PhysicsGravity, SetGravityReachesBodiesAndCanBeTurnedOffPerBody) {
    PhysicsWorld world;
    const BodyId id = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    // This replaces the default gravity for a body that already exists. The expected velocity has
    // no Y part, so nothing of the old value may remain.
    world.setGravity({2, 0, 0});
    world.step(kStep);
    expectNear(world.velocity(id), {2 * kStep, 0, 0}, 1e-5f);

    // Turning gravity off stops further acceleration but keeps the speed already gained: it stays
    // at 0.04 and neither grows to 0.08 nor returns to 0.
    world.setUseGravity(id, false);
    world.step(kStep);
    expectNear(world.velocity(id), {2 * kStep, 0, 0}, 1e-5f);
    EXPECT_FALSE(world.usesGravity(id));
}

TEST(PhysicsMotion, KinematicBodyMovedBySetPoseReportsTheVelocityOfTheMove) {
    PhysicsWorld world;
    BodyDesc d = boxDesc({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    // The kinematic flag wins over the mass of 1 given above, so the body is not dynamic.
    d.kinematic = true;
    const BodyId id = world.createBody(d);
    EXPECT_FALSE(world.isDynamic(id));

    // The pose is set before the step, and the step turns the move into a velocity: 0.1 / 0.02 = 5
    // units per second.
    world.setPose(id, {0.1f, 0, 0}, Quat::identity());
    world.step(kStep);
    expectNear(world.velocity(id), {0.1f / kStep, 0, 0}, 1e-3f);
    expectNear(world.getPose(id).position, {0.1f, 0, 0}, 1e-6f);

    world.step(kStep);  // not moved: at rest, and gravity never pulls it
    expectNear(world.velocity(id), {0, 0, 0}, 1e-4f);
    expectNear(world.getPose(id).position, {0.1f, 0, 0}, 1e-6f);
}

TEST(PhysicsMotion, KinematicBodyPushesADynamicOne) {
    PhysicsWorld world;
    world.setGravity({0, 0, 0});
    BodyDesc pusher = boxDesc({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    pusher.kinematic = true;
    const BodyId k = world.createBody(pusher);
    // The ball's left side is at 1.0 - 0.5 = 0.5, exactly on the pusher's right face, so pushing
    // starts with the first move.
    const BodyId ball = world.createBody(sphereDesc({1.0f, 0, 0}, 0.5f, 1));
    // The pusher advances 0.02 a step, 0.5 in all, which puts its face at x = 1.0. A ball kept
    // fully clear would have its centre at about 1.5; the limit of 1.2 allows for some overlap but
    // still proves a real push.
    for (int i = 1; i <= 25; ++i) {
        world.setPose(k, {0.02f * i, 0, 0}, Quat::identity());
        world.step(kStep);
    }
    EXPECT_GT(world.getPose(ball).position.x, 1.2f);
}

TEST(PhysicsMotion, TurningKinematicOffRestoresTheMassAndGravity) {
    PhysicsWorld world;
    BodyDesc d = sphereDesc({0, 0, 0}, 0.5f, 3);
    d.kinematic = true;
    const BodyId id = world.createBody(d);
    // A step while kinematic must not build up falling speed. The last check allows for just one
    // step of gravity, taken after the switch.
    world.step(kStep);
    expectNear(world.getPose(id).position, {0, 0, 0}, 1e-6f);

    world.setKinematic(id, false);
    EXPECT_TRUE(world.isDynamic(id));
    EXPECT_FLOAT_EQ(world.mass(id), 3);
    // An impulse of 3 on 3 kg gives 1 m/s, so the X speed also shows that the original mass is
    // back in use and not merely reported.
    world.addForce(id, {3, 0, 0}, ForceMode::Impulse);
    world.step(kStep);
    expectNear(world.velocity(id), {1, -9.81f * kStep, 0}, 1e-4f);
}

TEST(PhysicsMotion, SetMassZeroMakesABodyStatic) {
    PhysicsWorld world;
    const BodyId id = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    // The body starts out dynamic with gravity on, and without this call ten steps would drop it
    // by about 0.22, far more than the tolerance.
    world.setMass(id, 0);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    expectNear(world.getPose(id).position, {0, 0, 0}, 1e-6f);
    EXPECT_FALSE(world.isDynamic(id));
}

TEST(PhysicsMotion, DisabledBodyDoesNotMoveUntilEnabled) {
    PhysicsWorld world;
    const BodyId id = world.createBody(sphereDesc({0, 10, 0}, 0.5f, 1));
    world.setEnabled(id, false);
    for (int i = 0; i < 10; ++i) world.step(kStep);
    // The pose can still be read while the body is disabled, and gravity has not moved it.
    EXPECT_FLOAT_EQ(world.getPose(id).position.y, 10);
    world.setEnabled(id, true);
    // One step is enough: the body falls by about 0.004, which a float near 10 can still show.
    world.step(kStep);
    EXPECT_LT(world.getPose(id).position.y, 10);
}

TEST(PhysicsMotion, SetPoseTeleportsAndRotationReadsBack) {
    PhysicsWorld world;
    const BodyId id = world.createBody(boxDesc({0, 0, 0}, {1, 1, 1}, 1));
    const Quat yaw90 = Quat::euler(0, 90, 0);
    world.setPose(id, {4, 5, 6}, yaw90);
    // The pose is read with no step in between, so setPose has to take effect at once, on a
    // dynamic body too.
    const BodyPose p = world.getPose(id);
    expectNear(p.position, {4, 5, 6}, 1e-6f);
    EXPECT_LT(angleBetween(p.rotation, yaw90), 0.1f);  // degrees; float round trip
}

// ---- bad descriptions -----------------------------------------------------------------------------

struct BadDescCase {
    const char* name;
    BodyDesc desc;
};
void PrintTo(const BadDescCase& c, std::ostream* os) { *os << c.name; }

// The other fields keep their defaults, so the shape passed in is the only thing that can make the
// description bad.
BodyDesc withShape(ShapeDesc s) {
    BodyDesc d;
    d.shapes = {s};
    return d;
}

// Starts from a valid sphere and applies one change, so a refusal can be traced to that change.
// The parameter is a plain function pointer, which accepts only lambdas without captures.
BodyDesc mutated(void (*change)(BodyDesc&)) {
    BodyDesc d = withShape(ShapeDesc::sphere(0.5f));
    change(d);
    return d;
}

class PhysicsBadDesc : public ::testing::TestWithParam<BadDescCase> {};

TEST_P(PhysicsBadDesc, IsRefusedAndLeavesTheWorldAlone) {
    PhysicsWorld world;
    // A body made beforehand shows that a refused description neither adds a half-made body nor
    // disturbs existing ones: the count stays at 1 and the id stays valid.
    const BodyId keep = world.createBody(sphereDesc({1, 2, 3}, 0.5f, 1));
    EXPECT_THROW(world.createBody(GetParam().desc), std::invalid_argument);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_TRUE(world.isValid(keep));
    world.step(kStep);  // and the world still runs
}

// Layers run from 0 to 31, one for each bit of the 32-bit mask, so 32 and -1 are the first values
// outside either end. ZeroScale flattens a single axis, which is enough to be refused.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsBadDesc,
    ::testing::Values(BadDescCase{"NoShapes", BodyDesc{}},
                      BadDescCase{"ZeroRadius", withShape(ShapeDesc::sphere(0))},
                      BadDescCase{"NegativeBoxExtent", withShape(ShapeDesc::box({1, -1, 1}))},
                      BadDescCase{"NegativeCapsuleHeight", withShape(ShapeDesc::capsule(0.5f, -1))},
                      BadDescCase{"LayerTooHigh", mutated([](BodyDesc& d) { d.layer = 32; })},
                      BadDescCase{"NegativeLayer", mutated([](BodyDesc& d) { d.layer = -1; })},
                      BadDescCase{"NegativeMass", mutated([](BodyDesc& d) { d.mass = -1; })},
                      BadDescCase{"ZeroScale", mutated([](BodyDesc& d) { d.scale = {1, 0, 1}; })}),
    test::CaseName{});

TEST(PhysicsBadInput, ErrorsNameTheCallAndTheFix) {
    PhysicsWorld world;
    try {
        world.createBody(BodyDesc{});
        // Reached only if createBody did not throw. FAIL returns from the test, and an exception
        // of another type would pass the handler below and fail the test as well.
        FAIL() << "a body without colliders was accepted";
    } catch (const std::invalid_argument& e) {
        // The message has to name the call that failed and the remedy, so rewording either phrase
        // in the engine means updating these checks.
        EXPECT_NE(std::string(e.what()).find("createBody"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("add a ShapeDesc"), std::string::npos) << e.what();
    }
    EXPECT_THROW(world.step(0), std::invalid_argument);
    const BodyId id = world.createBody(sphereDesc({0, 0, 0}, 0.5f));
    EXPECT_THROW(world.setScale(id, {0, 1, 1}), std::invalid_argument);
    // A refused scale leaves the old one in place. The tolerance is 0 because the value should be
    // untouched, not recomputed.
    expectNear(world.scale(id), {1, 1, 1}, 0);
}

}  // namespace
}  // namespace engine
