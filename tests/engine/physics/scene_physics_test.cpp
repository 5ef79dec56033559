// Rigid bodies and colliders on scene objects: write-back, contact callbacks, queries, force modes.
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Keeps each callback as one string in arrival order. Tests compare the whole list, so a missing,
// repeated or misordered callback fails them.
class ContactLog : public engine::Component {
    BS_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    // When set, the other object is destroyed from inside the collision callback. Its name is
    // logged first, while the object is still there to be read.
    bool destroyOtherOnHit = false;
    void onCollisionEnter(const engine::Collision& c) override {
        events.push_back("hit " + c.gameObject->name);
        if (destroyOtherOnHit) world().destroy(c.gameObject);
    }
    void onTriggerEnter(engine::Collider& c) override { events.push_back("enter " + c.gameObject().name); }
    void onTriggerExit(engine::Collider& c) override { events.push_back("exit " + c.gameObject().name); }
};

class ScenePhysicsTest : public testing_support::WorldTest {
protected:
    // A box 1 high centred at y = -0.5 puts its top face at y = 0, so heights in the tests are
    // measured from the surface. Layer 9 is the one the masked raycast picks out.
    engine::GameObject* ground() {
        auto* g = world.createObject("Ground");
        g->addComponent<engine::BoxCollider>()->size = {20, 1, 20};
        g->transform().setPosition({0, -0.5f, 0});
        g->layer = 9;
        return g;
    }
    // With radius 0.5, a ball at rest on the ground has its centre at y = 0.5.
    engine::GameObject* ball(const char* name, engine::Vec3 at) {
        auto* b = world.createObject(name);
        b->transform().setPosition(at);
        b->addComponent<engine::SphereCollider>()->radius = 0.5f;
        b->addComponent<engine::Rigidbody>();
        return b;
    }
};

TEST_F(ScenePhysicsTest, FallingBodyWritesBackAndBothObjectsHearTheCollision) {
    auto* g = ground();
    auto* gl = g->addComponent<ContactLog>();
    auto* b = ball("Ball", {0, 3, 0});
    auto* bl = b->addComponent<ContactLog>();
    // Half a second at 60 frames a second: the ball has dropped about 1.2 m of the 2.5 m to
    // contact, so this checks write-back in mid-air.
    frames(30);
    EXPECT_LT(b->transform().position().y, 3.0f);
    frames(90);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.1f);
    // Exactly one entry each: resting on the ground must not report the collision again.
    EXPECT_EQ(bl->events, (std::vector<std::string>{"hit Ground"}));
    EXPECT_EQ(gl->events, (std::vector<std::string>{"hit Ball"}));
}

TEST_F(ScenePhysicsTest, ContactCallbacksMayDestroyObjects) {
    auto* g = ground();
    g->addComponent<ContactLog>()->destroyOtherOnHit = true;
    // A handle, not a raw pointer, because the ball is destroyed during the frames below and the
    // test must still be able to ask about it.
    engine::Handle<engine::GameObject> b(ball("Ball", {0, 1, 0}));
    frames(60);
    EXPECT_FALSE(b);
    frames(5);  // the body went with it
    EXPECT_EQ(world.physics().backend().bodyCount(), 1u);
}

TEST_F(ScenePhysicsTest, TriggerEnterAndExitReachBothObjects) {
    auto* zone = world.createObject("Zone");
    auto* box = zone->addComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* zl = zone->addComponent<ContactLog>();
    auto* mover = world.createObject("Mover");
    mover->addComponent<engine::SphereCollider>()->radius = 0.25f;
    mover->addComponent<engine::Rigidbody>()->isKinematic = true;
    auto* ml = mover->addComponent<ContactLog>();
    // Objects start at the origin, inside the zone, which spans -1 to 1. Moving out before the
    // first frame makes the enter come from the later move.
    mover->transform().setPosition({5, 0, 0});
    frames(3);
    mover->transform().setPosition({0, 0, 0});
    frames(3);
    mover->transform().setPosition({-5, 0, 0});
    frames(3);
    EXPECT_EQ(zl->events, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_EQ(ml->events, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

TEST_F(ScenePhysicsTest, RaycastSeesMovedCollidersAndHonoursTheMask) {
    auto* g = ground();
    auto* wall = world.createObject("Wall");
    wall->addComponent<engine::BoxCollider>()->size = {1, 1, 1};
    wall->transform().setPosition({0, 5, 0});
    wall->layer = 3;
    // No frame runs in this test, so each raycast must pick up new and moved colliders by itself.
    // The wall's top at y = 5.5 is met before the ground.
    auto hit = engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, wall);
    hit = engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 100, 1u << 9);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, g);
    EXPECT_NEAR(hit->distance, 10, 1e-3);
    wall->transform().setPosition({30, 5, 0});
    hit = engine::physics::raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, g);
}

TEST_F(ScenePhysicsTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        engine::ForceMode mode;
        // Force gives 10 / 2 * 0.02 = 0.1, Impulse 10 / 2 = 5. VelocityChange and Acceleration
        // ignore mass: 10, and 10 * 0.02 = 0.2.
        float expectedDv;  // for 10 units on 2 kg over one 0.02 s step
    };
    for (Case c : {Case{engine::ForceMode::Force, 10.0f / 2 * 0.02f}, Case{engine::ForceMode::Impulse, 5},
                   Case{engine::ForceMode::VelocityChange, 10}, Case{engine::ForceMode::Acceleration, 0.2f}}) {
        auto* b = ball("B", {0, 50, 0});
        auto* rb = b->getComponent<engine::Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        rb->applySettings();
        frames(2);
        rb->addForce({10, 0, 0}, c.mode);
        frames(2);  // one or two steps; the velocity change happens once
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4) << static_cast<int>(c.mode);
        // Each case spawns its ball at the same point, so one left behind would overlap the next
        // and disturb its velocity.
        world.destroy(b);
        frames(1);
    }
}

// At nearly 9.8 m/s one 0.02 s step covers about 0.2 m, which the 0.25 tolerance takes in.
TEST_F(ScenePhysicsTest, BodyWithoutCollidersStillFalls) {
    auto* g = world.createObject("Free");
    g->addComponent<engine::Rigidbody>();
    frames(60);
    // About 4.9 m in one second, within a step's worth.
    EXPECT_NEAR(g->transform().position().y, -4.9f, 0.25f);
}

}  // namespace
