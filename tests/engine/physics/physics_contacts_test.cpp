// Tests for PhysicsWorld contact events: collision and trigger enter/exit, and bodies that go away.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::kStep;
using test::sphereDesc;

// Steps the world and keeps every event it raised, in order.
class PhysicsContacts : public ::testing::Test {
protected:
    PhysicsWorld world;
    // Grows over successive run() calls, so a test that cares only about later steps clears it
    // first.
    std::vector<ContactEvent> seen;

    // Gathers after each step, because the world's own list holds only the latest step's events.
    void run(int steps) { test::stepCollecting(world, steps, seen); }
    int count(ContactEvent::Type type) const {
        int n = 0;
        for (const ContactEvent& e : seen) n += e.type == type;
        return n;
    }
    // Looks at both sides, since which body of a colliding pair is named first is not fixed.
    bool mentions(BodyId id) const {
        for (const ContactEvent& e : seen)
            if (e.a == id || e.b == id) return true;
        return false;
    }
    // A sphere resting on a static floor whose top is at y = 0.
    BodyId floor() { return world.createBody(boxDesc({0, -0.5f, 0}, {5, 0.5f, 5})); }
};

TEST_F(PhysicsContacts, FallingSphereEntersTheFloorOnce) {
    // The sphere's underside starts at y = 1.5, so it falls 1.5 m before touching the floor.
    BodyDesc ball = sphereDesc({0, 2, 0}, 0.5f, 1);
    // Different values on the two bodies, so user data attached to the wrong side would show.
    ball.userData = 11;
    const BodyId sphere = world.createBody(ball);
    BodyDesc ground = boxDesc({0, -0.5f, 0}, {5, 0.5f, 5});
    ground.userData = 22;
    const BodyId box = world.createBody(ground);
    // Long enough to land and settle: the many steps of resting contact must add neither a second
    // enter nor an exit.
    run(150);

    // Asserted rather than expected, because seen.front() below is undefined on an empty vector.
    ASSERT_EQ(count(ContactEvent::CollisionEnter), 1);
    EXPECT_EQ(count(ContactEvent::CollisionExit), 0);
    EXPECT_EQ(count(ContactEvent::TriggerEnter), 0);
    const ContactEvent& e = seen.front();
    ASSERT_TRUE((e.a == sphere && e.b == box) || (e.a == box && e.b == sphere));
    // Either order is accepted, so the user data and the signs of the normal and velocity are all
    // chosen from this flag.
    const bool sphereFirst = e.a == sphere;
    EXPECT_EQ(e.userA, sphereFirst ? 11u : 22u);
    EXPECT_EQ(e.userB, sphereFirst ? 22u : 11u);
    // The normal points from b toward a; the sphere came down at about sqrt(2 g h) = 5.4 m/s.
    EXPECT_NEAR(e.normal.y, sphereFirst ? 1 : -1, 1e-3f);
    // The velocity is a's relative to b: the falling sphere gives -5.4 when it is a, and the still
    // floor gives +5.4 when it is.
    EXPECT_NEAR(e.relativeVelocity.y, sphereFirst ? -5.4f : 5.4f, 0.3f);
    EXPECT_NEAR(e.point.y, 0, 0.05f);
    EXPECT_NEAR(world.getPose(sphere).position.y, 0.5f, 0.02f);  // at rest on the floor
}

TEST_F(PhysicsContacts, LiftingTheSphereOffTheFloorExits) {
    floor();
    // The centre sits one radius above the floor's top, so the two touch from the start and no
    // fall is needed.
    const BodyId sphere = world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    run(5);
    ASSERT_EQ(count(ContactEvent::CollisionEnter), 1);
    // Moved straight to a 4.5 m gap, so a single step has to be enough to report the exit.
    world.setPose(sphere, {0, 5, 0}, Quat::identity());
    run(1);
    EXPECT_EQ(count(ContactEvent::CollisionExit), 1);
    EXPECT_TRUE(seen.back().a == sphere || seen.back().b == sphere);
}

// A resting body hovers around the surface; a hair's gap must not end the contact, a real one must.
TEST_F(PhysicsContacts, ContactSurvivesAHairlineGapButNotALiftOff) {
    floor();
    BodyDesc ball = sphereDesc({0, 0.5f, 0}, 0.5f, 1);
    // Gravity would pull the sphere back down and close the small gaps this test sets by hand.
    ball.useGravity = false;
    const BodyId sphere = world.createBody(ball);
    run(3);
    ASSERT_EQ(count(ContactEvent::CollisionEnter), 1);
    // Leaves a gap of 0.005 between sphere and floor, which must still count as touching.
    world.setPose(sphere, {0, 0.505f, 0}, Quat::identity());
    run(3);
    EXPECT_EQ(count(ContactEvent::CollisionExit), 0);
    // The gap is now 0.05, ten times wider, and must end the contact within one step.
    world.setPose(sphere, {0, 0.55f, 0}, Quat::identity());
    run(1);
    EXPECT_EQ(count(ContactEvent::CollisionExit), 1);
}

TEST_F(PhysicsContacts, BodiesWithoutADynamicOneRaiseNoCollisionEvents) {
    BodyDesc mover = boxDesc({-3, 0, 0}, {0.5f, 0.5f, 0.5f});
    mover.kinematic = true;
    const BodyId k = world.createBody(mover);
    world.createBody(boxDesc({0, 0, 0}, {1, 1, 1}));  // static, in the kinematic box's way
    world.createBody(boxDesc({0, 0.5f, 0}, {1, 1, 1}));  // static overlapping static
    for (int i = 1; i <= 30; ++i) {
        // Goes from x = -2.8 to 3. The half widths add up to 1.5, so the boxes overlap from about
        // -1.4 to 1.4 and the mover comes out on the far side: both entering and leaving must stay
        // silent.
        world.setPose(k, {-3 + 0.2f * i, 0, 0}, Quat::identity());
        run(1);
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(PhysicsContacts, LayersThatDoNotCollideFallThrough) {
    world.createBody(boxDesc({0, -0.5f, 0}, {5, 0.5f, 5}, 0, 1));
    const BodyId sphere = world.createBody(sphereDesc({0, 1, 0}, 0.5f, 1, 6));
    world.setLayerCollision(1, 6, false);
    // Asked with the layers swapped: the setting holds for the pair, whichever is named first.
    EXPECT_FALSE(world.layersCollide(6, 1));
    run(50);
    EXPECT_TRUE(seen.empty());
    // A floor that stopped the sphere would hold its centre at 0.5.
    EXPECT_LT(world.getPose(sphere).position.y, -1);
}

TEST_F(PhysicsContacts, TurningLayerCollisionOffMidContactExits) {
    world.createBody(boxDesc({0, -0.5f, 0}, {5, 0.5f, 5}, 0, 1));
    world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1, 6));
    run(5);
    ASSERT_EQ(count(ContactEvent::CollisionEnter), 1);
    // The change must reach a pair already touching. Both bodies still exist, so the contact ends
    // with an exit event, unlike the silent end when a body is destroyed or disabled.
    world.setLayerCollision(1, 6, false);
    run(1);
    EXPECT_EQ(count(ContactEvent::CollisionExit), 1);
}

// ---- triggers -------------------------------------------------------------------------------------

enum class Motion { Static, Kinematic, Dynamic };

struct TriggerCase {
    const char* name;
    Motion triggerMotion;
    Motion moverMotion;
    bool moverIsTrigger;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// Mass 0 makes a body static, so the other two kinds get mass 1. With gravity off, a body stays
// where setPose puts it unless something pushes it.
BodyDesc withMotion(BodyDesc d, Motion m) {
    d.mass = m == Motion::Static ? 0 : 1;
    d.kinematic = m == Motion::Kinematic;
    d.useGravity = false;
    return d;
}

// Takes WithParamInterface rather than TestWithParam, because PhysicsContacts already derives from
// Test and a second Test base would be ambiguous.
class PhysicsTriggers : public PhysicsContacts, public ::testing::WithParamInterface<TriggerCase> {};

// The mover is put inside the volume, left there, then taken out: one enter, one exit.
TEST_P(PhysicsTriggers, MovingInAndOutEntersOnceAndExitsOnce) {
    const TriggerCase& c = GetParam();
    BodyDesc volume = withMotion(boxDesc({0, 0, 0}, {1, 1, 1}), c.triggerMotion);
    volume.isTrigger = true;
    volume.userData = 5;
    BodyDesc moverDesc = withMotion(sphereDesc({10, 0, 0}, 0.5f), c.moverMotion);
    moverDesc.isTrigger = c.moverIsTrigger;
    moverDesc.userData = 6;
    // The mover comes first, so Bullet pairs it as body 0 and the trigger must be put in front.
    const BodyId mover = world.createBody(moverDesc);
    const BodyId trigger = world.createBody(volume);

    run(3);
    // The mover's near side is at x = 9.5 and the volume ends at x = 1, so nothing may be reported
    // yet.
    EXPECT_TRUE(seen.empty());
    world.setPose(mover, {0.5f, 0, 0}, Quat::identity());
    run(5);
    world.setPose(mover, {10, 0, 0}, Quat::identity());
    run(5);

    // Counting every event also rules out collision events and repeated enters during the five
    // steps inside.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, ContactEvent::TriggerEnter);
    EXPECT_EQ(seen[1].type, ContactEvent::TriggerExit);
    for (const ContactEvent& e : seen) {
        if (c.moverIsTrigger) {  // both are triggers: no side is "the" trigger
            EXPECT_TRUE((e.a == trigger && e.b == mover) || (e.a == mover && e.b == trigger));
        } else {
            EXPECT_EQ(e.a, trigger);
            EXPECT_EQ(e.b, mover);
            EXPECT_EQ(e.userA, 5u);
            EXPECT_EQ(e.userB, 6u);
        }
    }
    // Triggers push nothing.
    if (c.moverMotion == Motion::Dynamic) {
        // With no gravity, any speed here could only have come from the volume pushing the body.
        EXPECT_NEAR(world.velocity(mover).length(), 0, 1e-5f);
    }
}

// Each case has at least one side that is not static; a static trigger over a static solid raises
// nothing and has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTriggers,
    ::testing::Values(TriggerCase{"StaticVolumeDynamicBody", Motion::Static, Motion::Dynamic, false},
                      TriggerCase{"StaticVolumeKinematicBody", Motion::Static, Motion::Kinematic, false},
                      TriggerCase{"KinematicVolumeStaticBody", Motion::Kinematic, Motion::Static, false},
                      TriggerCase{"DynamicVolumeStaticBody", Motion::Dynamic, Motion::Static, false},
                      TriggerCase{"KinematicVolumeKinematicBody", Motion::Kinematic, Motion::Kinematic, false},
                      TriggerCase{"TwoTriggers", Motion::Kinematic, Motion::Dynamic, true}),
    test::CaseName{});

TEST_F(PhysicsContacts, StaticTriggerOverStaticSolidStaysQuiet) {
    BodyDesc volume = boxDesc({0, 0, 0}, {1, 1, 1});
    volume.isTrigger = true;
    world.createBody(volume);
    world.createBody(boxDesc({0, 0, 0}, {2, 0.2f, 2}));
    run(5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(PhysicsContacts, DynamicBodyFallsThroughATriggerFloor) {
    BodyDesc volume = boxDesc({0, -0.5f, 0}, {5, 0.5f, 5});
    volume.isTrigger = true;
    world.createBody(volume);
    const BodyId sphere = world.createBody(sphereDesc({0, 1, 0}, 0.5f, 1));
    run(60);
    // Below -2 the whole sphere is under the volume's bottom at y = -1, which is why exactly one
    // exit is due as well.
    EXPECT_LT(world.getPose(sphere).position.y, -2);
    EXPECT_EQ(count(ContactEvent::TriggerEnter), 1);
    EXPECT_EQ(count(ContactEvent::TriggerExit), 1);
    EXPECT_EQ(count(ContactEvent::CollisionEnter), 0);
}

// ---- bodies leaving mid-contact -------------------------------------------------------------------

TEST_F(PhysicsContacts, DestroyingABodyInContactEndsItsPairsSilently) {
    floor();
    const BodyId sphere = world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    // Surrounds the sphere, which is then in a collision pair and a trigger pair at once. It also
    // overlaps the floor, but both are static, so that adds no event.
    BodyDesc volume = boxDesc({0, 0.5f, 0}, {1, 1, 1});
    volume.isTrigger = true;
    world.createBody(volume);
    run(5);
    ASSERT_EQ(count(ContactEvent::CollisionEnter), 1);
    ASSERT_EQ(count(ContactEvent::TriggerEnter), 1);

    world.destroyBody(sphere);
    // Drops the two enters already checked, so anything found afterwards was raised after the
    // destruction.
    seen.clear();
    run(5);
    EXPECT_FALSE(mentions(sphere));
    EXPECT_TRUE(seen.empty());
}

// The new body takes the destroyed one's slot and place: its contact is new, not a continuation.
TEST_F(PhysicsContacts, BodyReusingTheSlotOfOneInContactEntersAfresh) {
    floor();
    const BodyId old = world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    run(5);
    world.destroyBody(old);
    // Created with no step in between, so the world gets no step without a sphere there in which
    // to notice the old contact ending.
    const BodyId fresh = world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    seen.clear();
    run(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, ContactEvent::CollisionEnter);
    EXPECT_TRUE(seen[0].a == fresh || seen[0].b == fresh);
    // Holds only if the new id differs from the old one, even though the slot is reused.
    EXPECT_FALSE(mentions(old));
}

TEST_F(PhysicsContacts, DisablingABodyInContactEndsSilentlyAndEnablingEntersAgain) {
    floor();
    const BodyId sphere = world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    run(5);
    // The body keeps its id and place while disabled, so enabling it again needs no new setup to
    // restore the contact.
    world.setEnabled(sphere, false);
    seen.clear();
    run(3);
    EXPECT_TRUE(seen.empty());
    world.setEnabled(sphere, true);
    run(2);
    EXPECT_EQ(count(ContactEvent::CollisionEnter), 1);
}

TEST_F(PhysicsContacts, EventsAreDroppedAtTheNextStep) {
    floor();
    world.createBody(sphereDesc({0, 0.5f, 0}, 0.5f, 1));
    // Steps the world directly, since run() would keep the events this test expects to vanish.
    world.step(kStep);
    ASSERT_EQ(world.events().size(), 1u);
    world.step(kStep);
    // The sphere is still touching the floor, but a continuing contact raises nothing new, so an
    // empty list shows the first enter was dropped.
    EXPECT_TRUE(world.events().empty());
}

}  // namespace
}  // namespace engine
