// Tests for bodies whose shapes belong to different owners and layers (a walker carrying its shield),
// and for the ground plane.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::sphereDesc;

constexpr uint64_t kWalker = 1, kShield = 2, kBall = 3;
constexpr int kWalkerLayer = 9, kShieldLayer = 10, kShotLayer = 8;

// A kinematic walker at the origin: its capsule, and a shield plate 1 m in front (+z) that belongs
// to another owner on another layer, the way a skeleton carries its shield.
BodyDesc walkerWithShield() {
    BodyDesc d;
    ShapeDesc body = ShapeDesc::capsule(0.35f, 1.8f, {0, 0.9f, 0});
    ShapeDesc shield = ShapeDesc::box({0.5f, 0.6f, 0.06f}, {0, 1, 1});
    shield.userData = kShield;
    shield.layer = kShieldLayer;
    d.shapes = {body, shield};
    d.kinematic = true;
    d.layer = kWalkerLayer;
    d.userData = kWalker;
    return d;
}

class BodyParts : public ::testing::Test {
protected:
    PhysicsWorld world;
    std::vector<ContactEvent> seen;

    void run(int steps) { test::stepCollecting(world, steps, seen); }
    // Events of `type` between the ball and `owner`, whichever side each stands on.
    int between(ContactEvent::Type type, uint64_t owner) const {
        int n = 0;
        for (const ContactEvent& e : seen)
            n += e.type == type && ((e.userA == kBall && e.userB == owner) || (e.userB == kBall && e.userA == owner));
        return n;
    }
    // A ball fired from z = 6 toward the walker's shield at the shield's height.
    BodyId ballAtTheShield(Vec3 from = {0, 1, 6}) {
        BodyDesc ball = sphereDesc(from, 0.15f, 0.35f, kShotLayer);
        ball.useGravity = false;
        ball.userData = kBall;
        const BodyId id = world.createBody(ball);
        world.setVelocity(id, {0, 0, -20});
        return id;
    }
};

TEST_F(BodyParts, HitsNameTheOwnerOfThePartTheyMeet) {
    const BodyId walker = world.createBody(walkerWithShield());
    const auto shieldHit = world.sphereCast({0, 1, 6}, 0.15f, {0, 0, -1}, 10);
    ASSERT_TRUE(shieldHit);
    EXPECT_EQ(shieldHit->body, walker);
    EXPECT_EQ(shieldHit->userData, kShield);
    EXPECT_NEAR(shieldHit->point.z, 1.06f, 0.02f);
    // Below the plate the same cast meets the walker's own capsule.
    const auto bodyHit = world.sphereCast({0, 0.2f, 6}, 0.15f, {0, 0, -1}, 10);
    ASSERT_TRUE(bodyHit);
    EXPECT_EQ(bodyHit->userData, kWalker);
    const auto rays = world.rayCastAll({0, 1, 6}, {0, 0, -1}, 10, kAllLayers);
    ASSERT_EQ(rays.size(), 2u);  // one hit per owner, nearest first
    EXPECT_EQ(rays[0].userData, kShield);
    EXPECT_EQ(rays[1].userData, kWalker);
}

TEST_F(BodyParts, AQueryMaskSeesEachPartByItsOwnLayer) {
    world.createBody(walkerWithShield());
    // A ray that sees only the walkers' layer passes through the shield plate to the capsule.
    const auto ray = world.rayCast({0, 1, 6}, {0, 0, -1}, 10, 1u << kWalkerLayer);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->userData, kWalker);
    EXPECT_NEAR(ray->point.z, 0.35f, 0.02f);
    // One that sees only shields finds the plate and nothing behind it.
    const auto shieldOnly = world.rayCastAll({0, 1, 6}, {0, 0, -1}, 10, 1u << kShieldLayer);
    ASSERT_EQ(shieldOnly.size(), 1u);
    EXPECT_EQ(shieldOnly[0].userData, kShield);
    EXPECT_EQ(world.overlapSphereOwners({0, 1, 1}, 0.2f, 1u << kShieldLayer), std::vector<uint64_t>{kShield});
    EXPECT_TRUE(world.overlapSphereOwners({0, 1, 1}, 0.2f, 1u << kWalkerLayer).empty());
}

TEST_F(BodyParts, ABallHittingTheShieldCollidesWithTheShieldOnly) {
    world.createBody(walkerWithShield());
    ballAtTheShield();
    run(30);
    EXPECT_EQ(between(ContactEvent::CollisionEnter, kShield), 1);
    EXPECT_EQ(between(ContactEvent::CollisionEnter, kWalker), 0);
}

TEST_F(BodyParts, APartOnALayerThatDoesNotCollidePassesTheBallThrough) {
    world.setLayerCollision(kShotLayer, kShieldLayer, false);
    world.createBody(walkerWithShield());
    ballAtTheShield();
    run(30);
    EXPECT_EQ(between(ContactEvent::CollisionEnter, kShield), 0);
    EXPECT_EQ(between(ContactEvent::CollisionEnter, kWalker), 1);  // it flew on into the capsule
}

TEST_F(BodyParts, APartSwitchedOffIsNotSeenAndItsContactEndsSilently) {
    const BodyId walker = world.createBody(walkerWithShield());
    // A trigger volume resting around the plate, touching it and not the capsule.
    BodyDesc zone = sphereDesc({0, 1, 1.4f}, 0.5f);
    zone.isTrigger = true;
    zone.kinematic = true;
    zone.userData = kBall;
    world.createBody(zone);
    run(3);
    ASSERT_EQ(between(ContactEvent::TriggerEnter, kShield), 1);

    world.setPartsEnabled(walker, kShield, false);
    EXPECT_EQ(world.sphereCast({0, 1, 6}, 0.15f, {0, 0, -1}, 10)->userData, kWalker);
    run(3);
    EXPECT_EQ(between(ContactEvent::TriggerExit, kShield), 0);

    world.setPartsEnabled(walker, kShield, true);  // back: seen and touched again, as new
    EXPECT_EQ(world.sphereCast({0, 1, 6}, 0.15f, {0, 0, -1}, 10)->userData, kShield);
    run(3);
    EXPECT_EQ(between(ContactEvent::TriggerEnter, kShield), 2);
    EXPECT_EQ(world.bodyCount(), 2u);
}

TEST_F(BodyParts, APartsLayerMustBeOneOfTheWorlds) {
    BodyDesc d = walkerWithShield();
    d.shapes[1].layer = 32;
    EXPECT_THROW(world.createBody(d), std::invalid_argument);
}

TEST_F(BodyParts, TheGroundPlaneCarriesWhatFallsAndAnswersRaysBeyondAnyBox) {
    BodyDesc ground;
    ground.shapes = {ShapeDesc::plane()};
    ground.position = {0, 0.5f, 0};
    ground.userData = 7;
    world.createBody(ground);
    const BodyId ball = world.createBody(sphereDesc({3, 3, -2}, 0.5f, 1));
    run(150);
    EXPECT_NEAR(world.getPose(ball).position.y, 1.0f, 0.05f);
    const auto far = world.rayCast({500, 10, -800}, {0, -1, 0}, 100, kAllLayers);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->userData, 7u);
    EXPECT_NEAR(far->point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(far->normal.y, 1.0f, 1e-4f);
    const auto swept = world.sphereCast({0, 5, 0}, 0.25f, {0, -1, 0}, 10);
    ASSERT_TRUE(swept);
    EXPECT_NEAR(swept->distance, 4.25f, 0.02f);
}

TEST_F(BodyParts, APlaneStandsAloneOnAStaticBody) {
    BodyDesc moving;
    moving.shapes = {ShapeDesc::plane()};
    moving.kinematic = true;
    EXPECT_THROW(world.createBody(moving), std::invalid_argument);
    BodyDesc mixed;
    mixed.shapes = {ShapeDesc::plane(), ShapeDesc::box({1, 1, 1})};
    EXPECT_THROW(world.createBody(mixed), std::invalid_argument);
}

}  // namespace
}  // namespace engine
