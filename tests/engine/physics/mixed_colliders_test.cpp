// Regression: an object with a solid and a trigger collider used to become one solid body, so its
// trigger never reported anything. Each collider must keep its own kind.
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class Heard : public engine::Component {
    BS_COMPONENT(Heard)
public:
    std::vector<std::string> events;
    void onCollisionEnter(const engine::Collision& c) override { events.push_back("hit " + c.gameObject->name); }
    void onTriggerEnter(engine::Collider& c) override { events.push_back("enter " + c.gameObject().name); }
    void onTriggerExit(engine::Collider& c) override { events.push_back("exit " + c.gameObject().name); }
};

class MixedCollidersTest : public testing_support::WorldTest {
protected:
    // A static wall with a solid slab and a thicker trigger around it.
    engine::GameObject* wall() {
        auto* w = world.createObject("Wall");
        w->transform().setPosition({0, 0, 5});
        w->addComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
        auto* t = w->addComponent<engine::BoxCollider>();
        t->size = {4.4f, 4.4f, 1.0f};
        t->isTrigger = true;
        return w;
    }
    engine::GameObject* ball(engine::Vec3 at, engine::Vec3 velocity) {
        auto* b = world.createObject("Ball");
        b->transform().setPosition(at);
        b->addComponent<engine::SphereCollider>()->radius = 0.2f;
        auto* rb = b->addComponent<engine::Rigidbody>();
        rb->useGravity = false;
        rb->setVelocity(velocity);
        return b;
    }
};

TEST_F(MixedCollidersTest, TriggerReportsAndSolidStillStops) {
    auto* w = wall();
    auto* heard = w->addComponent<Heard>();
    auto* b = ball({0, 0, 0}, {0, 0, 5});
    frames(90);
    ASSERT_GE(heard->events.size(), 2u);
    EXPECT_EQ(heard->events[0], "enter Ball");
    EXPECT_EQ(heard->events[1], "hit Ball");
    EXPECT_LT(b->transform().position().z, 5.0f);
}

TEST_F(MixedCollidersTest, TriggerFollowsAMovingBodyAndIgnoresItsOwnSolid) {
    auto* mover = world.createObject("Mover");
    mover->addComponent<engine::CapsuleCollider>();
    auto* t = mover->addComponent<engine::SphereCollider>();
    t->radius = 1.5f;
    t->isTrigger = true;
    auto* rb = mover->addComponent<engine::Rigidbody>();
    rb->useGravity = false;
    auto* heard = mover->addComponent<Heard>();
    auto* post = world.createObject("Post");
    post->transform().setPosition({0, 0, 3});
    auto* postTrigger = post->addComponent<engine::SphereCollider>();
    postTrigger->radius = 0.1f;
    postTrigger->isTrigger = true;
    frames(5);
    EXPECT_TRUE(heard->events.empty());  // its own trigger overlapping its own capsule is not news
    rb->setVelocity({0, 0, 2});
    for (int i = 0; i < 120 && heard->events.empty(); ++i) frames(1);
    ASSERT_FALSE(heard->events.empty());
    EXPECT_EQ(heard->events[0], "enter Post");
    // The wide trigger got there first: the capsule alone would touch the post only past z = 2.4.
    EXPECT_LT(mover->transform().position().z, 2.0f);
}

}  // namespace
