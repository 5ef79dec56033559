// Tests for PhysicsWorld ray casts, sphere casts and sphere overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::expectNear;
using test::kStep;
using test::sphereDesc;

// Two walls across +Z from the origin: a near one on layer 3 and a far one on layer 0.
class PhysicsRayCast : public ::testing::Test {
protected:
    PhysicsWorld world;
    // The front face is at 5 - 0.5 = 4.5, and the far wall's is at 10 - 0.5 = 9.5; these are the
    // distances the tests expect. Members are built in declaration order, so world has to stay
    // above both ids.
    BodyId nearWall = world.createBody(boxDesc({0, 0, 5}, {2, 2, 0.5f}, 0, 3));
    BodyId farWall = world.createBody(boxDesc({0, 0, 10}, {2, 2, 0.5f}, 0, 0));
};

struct MaskCase {
    const char* name;
    uint32_t mask;
    int expectedWall;  // 0 none, 1 near, 2 far
    float expectedDistance;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// MaskCase.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one PhysicsRayCast already has.
class PhysicsRayCastMask : public PhysicsRayCast, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsRayCastMask, HitsTheNearestBodyOnAnAllowedLayer) {
    const MaskCase& c = GetParam();
    const auto hit = world.rayCast({0, 0, 0}, {0, 0, 1}, 100, c.mask);
    // A miss leaves no hit to inspect, so this case ends before the checks that dereference it.
    if (c.expectedWall == 0) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, c.expectedWall == 1 ? nearWall : farWall);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-3f);
    expectNear(hit->point, {0, 0, c.expectedDistance}, 1e-3f);
    expectNear(hit->normal, {0, 0, -1}, 1e-3f);
}

// Bit n of the mask admits layer n. Clearing bit 3 hides the near wall, so the ray goes on to the
// far one at 9.5; bit 5 alone matches neither wall and gives a miss.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRayCastMask,
                         ::testing::Values(MaskCase{"AllLayers", kAllLayers, 1, 4.5f},
                                           MaskCase{"NearLayerMaskedOut", ~(1u << 3), 2, 9.5f},
                                           MaskCase{"OnlyNearLayer", 1u << 3, 1, 4.5f},
                                           MaskCase{"NeitherLayer", 1u << 5, 0, 0}),
                         test::CaseName{});

TEST_F(PhysicsRayCast, StopsAtMaxDistanceAndNeedsADirection) {
    // The near face at 4.5 lies between the two lengths: 4.4 stops 0.1 short of it and 4.6 reaches
    // 0.1 past it.
    EXPECT_FALSE(world.rayCast({0, 0, 0}, {0, 0, 1}, 4.4f, kAllLayers).has_value());
    EXPECT_TRUE(world.rayCast({0, 0, 0}, {0, 0, 1}, 4.6f, kAllLayers).has_value());
    // A zero direction counts as a miss and does not throw.
    EXPECT_FALSE(world.rayCast({0, 0, 0}, {0, 0, 0}, 100, kAllLayers).has_value());
    const auto scaledDir = world.rayCast({0, 0, 0}, {0, 0, 7}, 100, kAllLayers);  // length does not matter
    ASSERT_TRUE(scaledDir.has_value());
    // Distance is in world units, not multiples of the direction passed in, which would give 4.5 /
    // 7, about 0.64.
    EXPECT_NEAR(scaledDir->distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsRayCast, SkipsTriggersUnlessAskedAndReportsUserData) {
    // The zone fills z from 1.5 to 2.5, in front of the near wall, so it would be the nearest hit
    // if triggers counted by default.
    BodyDesc zone = boxDesc({0, 0, 2}, {2, 2, 0.5f});
    zone.isTrigger = true;
    zone.userData = 77;
    const BodyId trigger = world.createBody(zone);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->body, nearWall);
    const auto hit = world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, trigger);
    EXPECT_EQ(hit->userData, 77u);
}

TEST_F(PhysicsRayCast, SeesPoseChangesAndDisablingBeforeTheNextStep) {
    // At x = 20 with a half width of 2 the wall spans 18 to 22, well clear of a ray at x = 0.
    world.setPose(nearWall, {20, 0, 5}, Quat::identity());  // out of the ray's way
    world.step(kStep);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->body, farWall);
    // The front face is now at 3 - 0.5 = 2.5. A query that used the poses of the last step would
    // still report the far wall.
    world.setPose(nearWall, {0, 0, 3}, Quat::identity());  // back across it, no step in between
    EXPECT_NEAR(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->distance, 2.5f, 1e-3f);
    // Disabling hides the body from queries but keeps its id and pose, so enabling it again makes
    // it the nearest hit at once.
    world.setEnabled(nearWall, false);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->body, farWall);
    world.setEnabled(nearWall, true);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->body, nearWall);
}

TEST_F(PhysicsRayCast, ScaleGrowsTheCollider) {
    world.setScale(nearWall, {1, 1, 3});  // half depth 0.5 -> 1.5
    // The wall scales about its centre, which stays at z = 5, so the face comes forward to 5 - 1.5
    // = 3.5.
    EXPECT_NEAR(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers)->distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsRayCast, AllHitsComeNearestFirstOncePerBody) {
    const auto hits = world.rayCastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
    // The ray enters and leaves both walls, yet two entries are expected: the exit face is not a
    // hit of its own.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].body, nearWall);
    EXPECT_EQ(hits[1].body, farWall);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
}

TEST(PhysicsCompound, EachColliderSitsAtItsOffset) {
    PhysicsWorld world;
    BodyDesc d;
    d.shapes = {ShapeDesc::sphere(0.5f, {-2, 0, 0}), ShapeDesc::box({0.5f, 0.5f, 0.5f}, {2, 0, 0})};
    d.position = {0, 0, 10};
    d.scale = {2, 2, 2};  // offsets and sizes both double
    const BodyId id = world.createBody(d);
    // The sphere's offset of -2 doubles to x = -4 and its radius to 1, so its nearest point is at
    // 10 - 1 = 9. The box lands at x = 4 with half extents of 1, which gives the same distance.
    const auto viaSphere = world.rayCast({-4, 0, 0}, {0, 0, 1}, 100, kAllLayers);
    const auto viaBox = world.rayCast({4, 0, 0}, {0, 0, 1}, 100, kAllLayers);
    ASSERT_TRUE(viaSphere && viaBox);
    EXPECT_EQ(viaSphere->body, id);
    EXPECT_NEAR(viaSphere->distance, 9, 1e-3f);
    EXPECT_NEAR(viaBox->distance, 9, 1e-3f);
    // The sphere covers x from -5 to -3 and the box 3 to 5, so a ray at x = 0 would hit only if
    // the body were treated as one enclosing shape.
    EXPECT_FALSE(world.rayCast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers).has_value());  // gap between them
}

// A sphere of radius 0.5 swept along +Z from the origin. The box at the origin already overlaps it;
// a wall on layer 2 stands at z = 5 and a wall on layer 0 at z = 10.
class PhysicsSphereCast : public ::testing::Test {
protected:
    PhysicsWorld world;
    BodyId around = world.createBody(boxDesc({0, 0, 0}, {1, 1, 1}));
    BodyId layer2Wall = world.createBody(boxDesc({0, 0, 5}, {2, 2, 0.5f}, 0, 2));
    BodyId wall = world.createBody(boxDesc({0, 0, 10}, {2, 2, 0.5f}));
};

TEST_F(PhysicsSphereCast, DefaultMaskSkipsLayer2AndTheBodyAtTheOrigin) {
    // With no mask given, layer 2 is left out. The box already overlapping the start is passed
    // over rather than reported at distance 0.
    const auto hit = world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, wall);
    EXPECT_NEAR(hit->distance, 9.0f, 0.02f);  // centre stops a radius before the face at 9.5
    expectNear(hit->normal, {0, 0, -1}, 0.02f);
    // The point lies on the wall's surface, one radius beyond where the centre stops.
    EXPECT_NEAR(hit->point.z, 9.5f, 0.02f);
}

TEST_F(PhysicsSphereCast, ReportsTheFirstBodyAlongThePath) {
    const auto hit = world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, layer2Wall);
    // The front face is at 4.5 and the centre stops 0.5 before it.
    EXPECT_NEAR(hit->distance, 4.0f, 0.02f);
}

TEST_F(PhysicsSphereCast, BodyJustOutsideTheStartIsReported) {
    // With this box gone, the new one is the only body near the start. Its gap of 0.1 must not be
    // mistaken for an initial overlap, which would be skipped.
    world.destroyBody(around);
    world.createBody(boxDesc({0, 0, 1.0f}, {1, 1, 0.4f}));  // near face at 0.6: 0.1 beyond the sphere
    const auto hit = world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 0.1f, 0.02f);
}

TEST_F(PhysicsSphereCast, MissesWhenThePathIsTooShort) {
    // Contact needs 9.0 of travel, so 8.5 ends half a unit early.
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 8.5f).has_value());
    // A zero radius is refused with an exception, unlike a ray's zero direction, which just
    // misses.
    EXPECT_THROW(world.sphereCast({0, 0, 0}, 0, {0, 0, 1}, 10), std::invalid_argument);
}

TEST(PhysicsOverlapSphere, FindsOverlappingBodiesOnAllowedLayersOnly) {
    PhysicsWorld world;
    const BodyId inside = world.createBody(sphereDesc({0, 0, 0}, 0.5f, 1));
    const BodyId touching = world.createBody(boxDesc({2.4f, 0, 0}, {0.5f, 0.5f, 0.5f}));  // face at 1.9
    world.createBody(boxDesc({2.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, 0));                    // face at 2.1
    const BodyId otherLayer = world.createBody(sphereDesc({0, 1, 0}, 0.5f, 0, 4));

    auto found = world.overlapSphere({0, 0, 0}, 2, kAllLayers);
    // Both lists are sorted so that the test does not depend on the order in which bodies are
    // found.
    std::sort(found.begin(), found.end());
    std::vector<BodyId> expected{inside, touching, otherLayer};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // Clearing bit 4 drops only otherLayer, leaving the bodies on layer 0.
    found = world.overlapSphere({0, 0, 0}, 2, ~(1u << 4));
    EXPECT_EQ(std::count(found.begin(), found.end(), otherLayer), 0);
    EXPECT_EQ(found.size(), 2u);
}

TEST(PhysicsOverlapSphere, CompoundBodyIsListedOnce) {
    PhysicsWorld world;
    BodyDesc d;
    // The spheres meet at the origin and both lie within the query radius, so a result listed by
    // collider would hold the id twice.
    d.shapes = {ShapeDesc::sphere(0.5f, {-0.5f, 0, 0}), ShapeDesc::sphere(0.5f, {0.5f, 0, 0})};
    const BodyId id = world.createBody(d);
    EXPECT_EQ(world.overlapSphere({0, 0, 0}, 1, kAllLayers), std::vector<BodyId>{id});
}

}  // namespace
}  // namespace engine
