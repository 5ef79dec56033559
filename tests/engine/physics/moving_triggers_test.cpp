// Kinematic trigger volumes (a walker's shield volume) sit in a broadphase tree of their own: walking
// every step, they must still meet every kind of body their layers allow, and be seen by queries
// that ask for triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::kStep;

constexpr int kShotLayer = 8, kWalkerLayer = 9, kShieldLayer = 10;

BodyDesc volumeDesc(Vec3 at, int layer = kShieldLayer) {
    BodyDesc d = test::boxDesc(at, {0.4f, 0.6f, 0.2f}, 0, layer);
    d.isTrigger = true;
    d.kinematic = true;
    d.useGravity = false;
    return d;
}

size_t count(const std::vector<ContactEvent>& seen, ContactEvent::Type type, BodyId x, BodyId y) {
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [&](const ContactEvent& e) {
        return e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x));
    }));
}

// What the volume walks through, standing at the origin.
struct MeetCase {
    const char* name;
    float mass;      // 0: static, unless kinematic
    bool kinematic;
    bool trigger;
    int layer;
    bool meets;      // the layers (as the battle sets them) let the two pair
};
void PrintTo(const MeetCase& c, std::ostream* os) { *os << c.name; }

class MovingVolume : public ::testing::TestWithParam<MeetCase> {
protected:
    PhysicsWorld world;
    void SetUp() override {
        // The battle's pairs: shields meet neither the walkers' layer nor each other.
        world.setLayerCollision(kShieldLayer, kWalkerLayer, false);
        world.setLayerCollision(kShieldLayer, kShieldLayer, false);
        BodyDesc ground;
        ground.shapes = {ShapeDesc::plane(-2)};
        ground.layer = kWalkerLayer;
        world.createBody(ground);
    }
    BodyId standing() {
        const MeetCase& c = GetParam();
        BodyDesc d = test::sphereDesc({0, 0, 0}, 0.3f, c.mass, c.layer);
        d.kinematic = c.kinematic;
        d.isTrigger = c.trigger;
        d.useGravity = false;
        return world.createBody(d);
    }
    // Walks the volume from x = -3 to x = 3 through the origin, a little each step, turning as it goes.
    void walkThrough(BodyId volume, std::vector<ContactEvent>& seen) {
        for (int s = 0; s <= 60; ++s) {
            const float x = -3 + 0.1f * static_cast<float>(s);
            world.setPose(volume, {x, 0, 0}, Quat::euler({0, static_cast<float>(s) * 2.0f, 0}));
            world.step(kStep);
            seen.insert(seen.end(), world.events().begin(), world.events().end());
        }
    }
};

TEST_P(MovingVolume, EntersAndLeavesWhatItsLayersMeet) {
    const BodyId other = standing();
    const BodyId volume = world.createBody(volumeDesc({-3, 0, 0}));
    std::vector<ContactEvent> seen;
    walkThrough(volume, seen);
    const size_t expected = GetParam().meets ? 1 : 0;
    EXPECT_EQ(count(seen, ContactEvent::TriggerEnter, volume, other), expected);
    EXPECT_EQ(count(seen, ContactEvent::TriggerExit, volume, other), expected);
    if (GetParam().meets && !GetParam().trigger) {
        // The volume is named first in its events.
        const auto enter = std::find_if(seen.begin(), seen.end(),
                                        [](const ContactEvent& e) { return e.type == ContactEvent::TriggerEnter; });
        ASSERT_NE(enter, seen.end());
        EXPECT_EQ(enter->a, volume);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MovingVolume,
    ::testing::Values(MeetCase{"Shot", 0.35f, false, false, kShotLayer, true},
                      MeetCase{"StaticScenery", 0, false, false, 0, true},
                      MeetCase{"StaticVolume", 0, false, true, 0, true},
                      MeetCase{"KinematicVolume", 0, true, true, 0, true},
                      MeetCase{"Walker", 0, true, false, 0, true},
                      MeetCase{"DynamicVolume", 1, false, true, 0, true},
                      MeetCase{"WalkerOnTheWalkersLayer", 0, true, false, kWalkerLayer, false},
                      MeetCase{"AnotherShieldVolume", 0, true, true, kShieldLayer, false},
                      MeetCase{"SceneryOnTheWalkersLayer", 0, false, false, kWalkerLayer, false}),
    test::CaseName{});

class MovingVolumes : public ::testing::Test {
protected:
    PhysicsWorld world;
};

TEST_F(MovingVolumes, QueriesFindAVolumeOnlyWhenAskedForTriggers) {
    const BodyId volume = world.createBody(volumeDesc({0, 1, 0}));
    world.setPose(volume, {0, 1, 0.5f}, {});  // moved since it was made: queries see where it is now
    world.step(kStep);
    const Vec3 from{0, 1, -5};
    ASSERT_TRUE(world.rayCast(from, {0, 0, 1}, 10, kAllLayers, true).has_value());
    EXPECT_EQ(world.rayCast(from, {0, 0, 1}, 10, kAllLayers, true)->body, volume);
    EXPECT_NEAR(world.rayCast(from, {0, 0, 1}, 10, kAllLayers, true)->distance, 5.3f, 1e-3f);
    EXPECT_FALSE(world.rayCast(from, {0, 0, 1}, 10, kAllLayers).has_value());
    ASSERT_TRUE(world.sphereCast(from, 0.1f, {0, 0, 1}, 10, kAllLayers, true).has_value());
    EXPECT_EQ(world.sphereCast(from, 0.1f, {0, 0, 1}, 10, kAllLayers, true)->body, volume);
    EXPECT_FALSE(world.sphereCast(from, 0.1f, {0, 0, 1}, 10, kAllLayers).has_value());
    EXPECT_EQ(world.rayCastAll(from, {0, 0, 1}, 10, kAllLayers, true).size(), 1u);
    EXPECT_EQ(world.overlapSphere({0, 1, 0.5f}, 0.2f, kAllLayers, true), std::vector<BodyId>{volume});
    EXPECT_TRUE(world.overlapSphere({0, 1, 0.5f}, 0.2f, kAllLayers).empty());
    EXPECT_TRUE(world.overlapSphere({0, 1, 0.5f}, 0.2f, ~(1u << kShieldLayer), true).empty());
}

TEST_F(MovingVolumes, AShotPassingCloseBesideAWalkingVolumeRaisesNothing) {
    // 15 cm clear of the volume's side all the way: near enough to share broadphase leaves.
    BodyDesc shot = test::sphereDesc({0, 0, 0.65f}, 0.3f, 0.35f, kShotLayer);
    shot.useGravity = false;
    const BodyId s = world.createBody(shot);
    const BodyId volume = world.createBody(volumeDesc({-3, 0, 0}));
    std::vector<ContactEvent> seen;
    for (int step = 0; step <= 60; ++step) {
        world.setPose(volume, {-3 + 0.1f * static_cast<float>(step), 0, 0}, {});
        world.step(kStep);
        seen.insert(seen.end(), world.events().begin(), world.events().end());
    }
    EXPECT_EQ(count(seen, ContactEvent::TriggerEnter, volume, s), 0u);
    EXPECT_TRUE(world.overlapSphere({0, 0, 0.65f}, 0.3f, kAllLayers, true) == std::vector<BodyId>{s});
}

TEST_F(MovingVolumes, AVolumeChangingClassKeepsMeetingAShot) {
    // Static, then solid, then kinematic again: each time it leaves one tree for another.
    const BodyId volume = world.createBody(volumeDesc({0, 0, 0}));
    BodyDesc shot = test::sphereDesc({0, 0, -1}, 0.15f, 0.35f, kShotLayer);
    shot.useGravity = false;
    const BodyId s = world.createBody(shot);
    std::vector<ContactEvent> seen;
    auto throughAndBack = [&] {
        world.setPose(s, {0, 0, -1}, {});
        world.setVelocity(s, {0, 0, 5});
        test::stepCollecting(world, 30, seen);
    };
    throughAndBack();
    EXPECT_EQ(count(seen, ContactEvent::TriggerEnter, volume, s), 1u);
    world.setKinematic(volume, false);
    seen.clear();
    throughAndBack();
    EXPECT_EQ(count(seen, ContactEvent::TriggerEnter, volume, s), 1u);
    world.setKinematic(volume, true);
    seen.clear();
    throughAndBack();
    EXPECT_EQ(count(seen, ContactEvent::TriggerEnter, volume, s), 1u);
    world.setTrigger(volume, false);  // a solid walker now: the shot strikes it
    seen.clear();
    throughAndBack();
    EXPECT_EQ(count(seen, ContactEvent::CollisionEnter, volume, s), 1u);
}

TEST_F(MovingVolumes, DestroyingAVolumeInContactEndsItsPairSilently) {
    const BodyId volume = world.createBody(volumeDesc({0, 0, 0}));
    const BodyId other = world.createBody(volumeDesc({0.2f, 0, 0}, 0));
    std::vector<ContactEvent> seen;
    test::stepCollecting(world, 2, seen);
    ASSERT_EQ(count(seen, ContactEvent::TriggerEnter, volume, other), 1u);
    EXPECT_GT(world.broadphasePairCount(), 0u);
    world.destroyBody(volume);
    seen.clear();
    test::stepCollecting(world, 2, seen);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(world.broadphasePairCount(), 0u);
}

}  // namespace
}  // namespace engine
