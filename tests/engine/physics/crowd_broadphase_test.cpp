// Kinematic walkers sit in a broadphase tree of their own: they must still be seen by every query,
// met by shots, debris and trigger volumes, and cost no pairs among themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::kStep;
using test::sphereDesc;

constexpr int kWalkerLayer = 9;

// The capsule's centre is lifted by 0.9, half of 1.8, so the body's position is at the feet and y
// = 0 stands it on the ground.
BodyDesc walkerDesc(Vec3 feet) {
    BodyDesc d;
    d.shapes = {ShapeDesc::capsule(0.35f, 1.8f, {0, 0.9f, 0})};
    d.kinematic = true;
    d.layer = kWalkerLayer;
    d.position = feet;
    return d;
}

// Matches the pair in either order, so callers need not know which body an event names first.
bool sawEvent(const std::vector<ContactEvent>& seen, ContactEvent::Type type, BodyId x, BodyId y) {
    return std::any_of(seen.begin(), seen.end(), [&](const ContactEvent& e) {
        return e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x));
    });
}

// A packed crowd of walkers standing on the ground, shuffled a little every step.
class CrowdWorld : public ::testing::Test {
protected:
    PhysicsWorld world;
    // Its top face is at y = 0. It is built from world in its initializer, so it must stay
    // declared after it.
    BodyId ground = world.createBody(boxDesc({0, -0.5f, 0}, {30, 0.5f, 30}));
    std::vector<BodyId> walkers;

    // Ten by ten, 0.6 apart from -3 to 2.4, while each capsule is 0.7 wide, so neighbours overlap.
    // The index runs along x first: walkers[0] stands at (-3, 0, -3), walkers[9] at (2.4, 0, -3)
    // and walkers[10] one row further in z.
    void SetUp() override {
        for (int i = 0; i < 100; ++i)
            walkers.push_back(world.createBody(walkerDesc({static_cast<float>(i % 10) * 0.6f - 3, 0,
                                                           static_cast<float>(i / 10) * 0.6f - 3})));
    }
    void shuffle(float dx) {
        for (BodyId id : walkers) {
            const BodyPose p = world.getPose(id);
            world.setPose(id, p.position + Vec3{dx, 0, 0}, p.rotation);
        }
    }
    // Steps alternate between +dx and -dx, so an even count brings the crowd back and an odd one
    // leaves it dx to the side. Events are added to seen, which is not cleared: a second walk
    // keeps the first one's events.
    void walk(int steps, std::vector<ContactEvent>& seen, float dx = 0.01f) {
        for (int s = 0; s < steps; ++s) {
            shuffle(s % 2 == 0 ? dx : -dx);
            world.step(kStep);
            seen.insert(seen.end(), world.events().begin(), world.events().end());
        }
    }
};

TEST_F(CrowdWorld, OverlappingWalkersAndTheirGroundMakeNoPairs) {
    std::vector<ContactEvent> seen;
    walk(10, seen);
    // Row and column neighbours alone would make 180 pairs if kinematic bodies were paired with
    // each other, and the ground another hundred.
    EXPECT_EQ(world.broadphasePairCount(), 0u);
    EXPECT_TRUE(seen.empty());
}

TEST_F(CrowdWorld, EveryQuerySeesAWalker) {
    std::vector<ContactEvent> seen;
    walk(3, seen);
    const BodyId first = walkers.front();  // feet at (-3, 0, -3), nearest the -Z side
    const Vec3 beside{-3, 1, -8};
    const auto ray = world.rayCast(beside, {0, 0, 1}, 20, kAllLayers);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->body, first);
    const auto sweep = world.sphereCast(beside, 0.2f, {0, 0, 1}, 20, kAllLayers);
    ASSERT_TRUE(sweep.has_value());
    EXPECT_EQ(sweep->body, first);
    const auto all = world.rayCastAll({-3, 1, -8}, {0, 0, 1}, 20, kAllLayers);
    EXPECT_EQ(all.size(), 10u);  // the whole row of ten
    // The next walker is 0.6 away and 0.35 in radius, which leaves 0.25, more than the sphere's
    // 0.2; so only the first is touched.
    const auto near = world.overlapSphere({-3, 1, -3}, 0.2f, kAllLayers);
    EXPECT_EQ(near, std::vector<BodyId>{first});
    EXPECT_FALSE(world.rayCast(beside, {0, 0, 1}, 20, 1u << 0).has_value());  // the mask still holds
}

TEST_F(CrowdWorld, AWalkerPutFarAwayIsFoundThereAndNoLongerWhereItStood) {
    const BodyId first = walkers.front();
    world.setPose(first, {20, 0, 20}, {});
    world.step(kStep);
    const auto there = world.rayCast({20, 1, 15}, {0, 0, 1}, 10, kAllLayers);
    ASSERT_TRUE(there.has_value());
    EXPECT_EQ(there->body, first);
    // The neighbours are out of this sphere's reach, so it can find something only if the moved
    // walker is still recorded at its old place.
    const auto before = world.overlapSphere({-3, 1, -3}, 0.2f, kAllLayers);
    EXPECT_TRUE(before.empty());
}

TEST_F(CrowdWorld, AShotFallingIntoTheCrowdHitsAWalker) {
    const BodyId shot = world.createBody(sphereDesc({-3, 3, -3}, 0.15f, 0.35f, 8));
    std::vector<ContactEvent> seen;
    walk(60, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, shot, walkers.front()));
    EXPECT_GT(world.broadphasePairCount(), 0u);
    EXPECT_LT(world.broadphasePairCount(), 10u);  // the shot's neighbours, not the crowd among itself
}

TEST_F(CrowdWorld, AWalkerWalkingIntoABoxAtRestPushesIt) {
    // The box's near face is at x = 3.05 and the walker's side at 2.75, a gap of 0.3. At 0.03 a
    // step they meet after about ten steps, and the rest of the forty push.
    const BodyId box = world.createBody(boxDesc({3.3f, 0.25f, -3}, {0.25f, 0.25f, 0.25f}, 1));
    std::vector<ContactEvent> seen;
    // Stepped without walk, so the crowd stands still and nothing disturbs the box. The contact
    // later has to move a body at rest.
    test::stepCollecting(world, 100, seen);  // the box settles and sleeps
    const BodyId last = walkers[9];           // feet at (2.4, 0, -3)
    for (int s = 0; s < 40; ++s) {
        const BodyPose p = world.getPose(last);
        world.setPose(last, p.position + Vec3{0.03f, 0, 0}, p.rotation);
        world.step(kStep);
        seen.insert(seen.end(), world.events().begin(), world.events().end());
    }
    EXPECT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, box, last));
    EXPECT_GT(world.getPose(box).position.x, 3.4f);
}

struct TriggerCase {
    const char* name;
    bool kinematic;  // a volume that moves as a body; otherwise a static one that the crowd walks into
};
// GoogleTest finds this by its name and the argument's type, and prints the case's name in place
// of its raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture. TestWithParam would bring in a second Test base
// beside CrowdWorld's.
class CrowdTriggers : public CrowdWorld, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(CrowdTriggers, AVolumeMeetsTheWalkersItOverlapsAndLetsThemGo) {
    BodyDesc d = sphereDesc({-8, 1, -3}, 0.5f);
    d.isTrigger = true;
    d.kinematic = GetParam().kinematic;
    const BodyId volume = world.createBody(d);
    const BodyId first = walkers.front();
    std::vector<ContactEvent> seen;
    walk(2, seen);
    EXPECT_FALSE(sawEvent(seen, ContactEvent::TriggerEnter, volume, first));
    // Bring them together by moving whichever side moves, then part them again.
    auto place = [&](Vec3 at) {
        // The volume's centre is a metre above the ground, so the walker's feet go a metre below
        // the given point and its body passes through the volume.
        if (GetParam().kinematic) world.setPose(volume, at, {});
        else world.setPose(first, at + Vec3{0, -1, 0}, {});
    };
    place(GetParam().kinematic ? Vec3{-3, 1, -3} : Vec3{-8, 1, -3});
    walk(3, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::TriggerEnter, volume, first));
    // The kinematic volume goes back where it began; for the static one the walker moves on to x =
    // -14, six metres past it.
    place(GetParam().kinematic ? Vec3{-8, 1, -3} : Vec3{-14, 1, -3});
    walk(3, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::TriggerExit, volume, first));
}

INSTANTIATE_TEST_SUITE_P(Volumes, CrowdTriggers,
                         ::testing::Values(TriggerCase{"Kinematic", true}, TriggerCase{"Static", false}),
                         test::CaseName{});

// Volumes that follow bodies are kinematic and sit in a tree of their own: they must still meet
// static scenery and each other.
TEST_F(CrowdWorld, AKinematicVolumeMeetsAStaticWallAndAnotherKinematicVolume) {
    // Its near face is at z = 9.5. The volumes start at z = 6 and 4, two metres apart with radii
    // of 0.5, so nothing touches yet.
    const BodyId wall = world.createBody(boxDesc({10, 1, 10}, {0.5f, 1, 0.5f}));
    auto volumeAt = [this](Vec3 at) {
        BodyDesc d = sphereDesc(at, 0.5f);
        d.isTrigger = true;
        d.kinematic = true;
        return world.createBody(d);
    };
    const BodyId mover = volumeAt({10, 1, 6});
    const BodyId other = volumeAt({10, 1, 4});
    std::vector<ContactEvent> seen;
    walk(2, seen);
    EXPECT_TRUE(seen.empty());
    world.setPose(mover, {10, 1, 9}, {});
    // Half a metre from the mover, so the two overlap, but its far side ends at z = 9, short of
    // the wall. The wall's event can come only from the mover.
    world.setPose(other, {10, 1, 8.5f}, {});
    walk(2, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::TriggerEnter, mover, wall));
    EXPECT_TRUE(sawEvent(seen, ContactEvent::TriggerEnter, mover, other));
}

TEST_F(CrowdWorld, AWalkerTurnedDynamicLeavesTheCrowdAndLandsOnTheGround) {
    const BodyId first = walkers.front();
    world.setPose(first, {-3, 1, -10}, {});  // clear of the others, a metre up
    // walkerDesc sets no mass, so the walker is given one before it becomes dynamic.
    world.setMass(first, 60);
    world.setKinematic(first, false);
    std::vector<ContactEvent> seen;
    walk(60, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, first, ground));
    world.setKinematic(first, true);  // and back: standing on the ground it pairs with nothing again
    // A few steps let the pair made with the ground while it was dynamic go away before the count.
    walk(12, seen);
    EXPECT_EQ(world.broadphasePairCount(), 0u);
}

TEST_F(CrowdWorld, LayersTurnedBackOnMeetTheCrowdAgain) {
    world.setLayerCollision(8, kWalkerLayer, false);
    const BodyId shot = world.createBody(sphereDesc({-3, 3, -3}, 0.15f, 0.35f, 8));
    std::vector<ContactEvent> seen;
    walk(50, seen);  // through the walker, onto the ground
    EXPECT_FALSE(sawEvent(seen, ContactEvent::CollisionEnter, shot, walkers.front()));
    EXPECT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, shot, ground));
    // Removed before the layers meet again: it lies on the ground inside the first walker and
    // would touch it at once. The new shot has to fall into the crowd.
    world.destroyBody(shot);
    world.setLayerCollision(8, kWalkerLayer, true);
    const BodyId again = world.createBody(sphereDesc({-3, 3, -3}, 0.15f, 0.35f, 8));
    walk(60, seen);
    EXPECT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, again, walkers.front()));
}

TEST_F(CrowdWorld, DestroyingWalkersInContactEndsTheirPairsAndTheirSlotsServeAgain) {
    const BodyId shot = world.createBody(sphereDesc({-3, 3, -3}, 0.15f, 0.35f, 8));
    std::vector<ContactEvent> seen;
    walk(60, seen);
    ASSERT_TRUE(sawEvent(seen, ContactEvent::CollisionEnter, shot, walkers.front()));
    for (BodyId id : walkers) world.destroyBody(id);
    // The ids are dead now, and shuffle asks for the pose of everything in this list, so it must
    // be emptied before the next walk.
    walkers.clear();
    // Only the shot and the ground are left, so these steps run on pairs whose walkers are gone.
    walk(30, seen);
    walkers.push_back(world.createBody(walkerDesc({5, 0, 5})));
    const auto hit = world.rayCast({5, 1, 0}, {0, 0, 1}, 10, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, walkers.front());
}

}  // namespace
}  // namespace engine
