// Colliders that ride in their parent's body (partOfParentBody): one body for the pair, and every
// contact, trigger and query still naming the child.
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::Vec3;

class HitLog : public engine::Component {
    BS_COMPONENT(HitLog)
public:
    std::vector<std::string> events;
    void onCollisionEnter(const engine::Collision& c) override { events.push_back("hit " + c.gameObject->name); }
    void onTriggerEnter(engine::Collider& c) override { events.push_back("enter " + c.gameObject().name); }
};

class RidersTest : public testing_support::WorldTest {
protected:
    static constexpr int kPlateLayer = 10;

    // A kinematic walker at z = 0 with a plate (solid box and a larger trigger box) 1 m in front.
    engine::GameObject* walker(bool riding = true) {
        auto* w = world.createObject("Walker");
        w->layer = 9;
        auto* rb = w->addComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        auto* body = w->addComponent<engine::CapsuleCollider>();
        body->radius = 0.35f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        plate = world.createObject("Plate", &w->transform());
        plate->layer = kPlateLayer;
        plate->transform().setLocalPosition({0, 1, 1});
        auto* solid = plate->addComponent<engine::BoxCollider>();
        solid->size = {1, 1.2f, 0.12f};
        solid->partOfParentBody = riding;
        auto* trigger = plate->addComponent<engine::BoxCollider>();
        trigger->size = {1.6f, 1.8f, 0.8f};
        trigger->isTrigger = true;
        trigger->partOfParentBody = riding;
        return w;
    }
    engine::GameObject* ball(Vec3 at, Vec3 velocity) {
        auto* b = world.createObject("Ball");
        b->transform().setPosition(at);
        b->addComponent<engine::SphereCollider>()->radius = 0.15f;
        auto* rb = b->addComponent<engine::Rigidbody>();
        rb->useGravity = false;
        rb->mass = 0.35f;
        rb->setVelocity(velocity);
        return b;
    }
    std::string castName(Vec3 from, uint32_t mask = engine::kDefaultCastLayers) {
        auto hit = world.physics().sphereCast(from, 0.15f, {0, 0, -1}, 20, mask);
        return hit ? hit->gameObject->name : "nothing";
    }
    // After a physics step has brought the bodies up to date (two frames hold one 0.02 s step).
    size_t bodies() { return world.physics().backend().bodyCount(); }

    engine::GameObject* plate = nullptr;
};

TEST_F(RidersTest, AChildRidingInItsParentsBodyAddsNoBodyOfItsOwn) {
    walker(false);
    frames(2);
    const size_t apart = bodies();  // walker, plate, plate's trigger volume
    world.destroy(world.find("Walker"));
    frames(2);
    walker(true);
    frames(2);
    EXPECT_EQ(apart, 3u);
    EXPECT_EQ(bodies(), 2u);  // the walker's body and its trigger volume carry the plate
}

TEST_F(RidersTest, CastsAndContactsStillNameTheChild) {
    auto* w = walker();
    auto* walkerLog = w->addComponent<HitLog>();
    auto* plateLog = plate->addComponent<HitLog>();
    frames(2);
    EXPECT_EQ(castName({0, 1, 8}), "Plate");
    EXPECT_EQ(castName({0, 1, 8}, 1u << 9), "Walker");  // the plate's own layer is not in this mask
    EXPECT_EQ(castName({0, 0.2f, 8}), "Walker");
    ball({0, 1, 6}, {0, 0, -20});
    frames(30);
    // Both in one step, in the order of the bodies' ids: the walker's body (the plate's solid part)
    // before the trigger volume made after it.
    EXPECT_EQ(plateLog->events, (std::vector<std::string>{"hit Ball", "enter Ball"}));
    EXPECT_TRUE(walkerLog->events.empty());
}

TEST_F(RidersTest, TheRiderFollowsItsParentAndLeavesAndReturnsWithItsActivation) {
    auto* w = walker();
    frames(2);
    w->transform().setPosition({5, 0, 0});
    EXPECT_EQ(castName({5, 1, 8}), "Plate");
    EXPECT_EQ(castName({0, 1, 8}), "nothing");
    plate->setActive(false);
    EXPECT_EQ(castName({5, 1, 8}), "Walker");
    frames(2);
    plate->setActive(true);
    frames(2);
    EXPECT_EQ(castName({5, 1, 8}), "Plate");
    EXPECT_EQ(bodies(), 2u);
}

TEST_F(RidersTest, MovingTheRiderWithinItsParentMovesItsPart) {
    walker();
    frames(2);
    plate->transform().setLocalPosition({2, 1, 1});
    EXPECT_EQ(castName({2, 1, 8}), "Plate");
    EXPECT_EQ(castName({0, 1, 8}), "Walker");
    // Taken away from its parent it gets a body of its own where it stands.
    plate->transform().setParent(nullptr, true);
    EXPECT_EQ(castName({2, 1, 8}), "Plate");
    frames(2);
    EXPECT_EQ(bodies(), 3u);
}

TEST_F(RidersTest, AMovedParentCarriesAChildBodyBesideItsRider) {
    auto* w = walker();
    frames(2);
    // A child with a body of its own, added after the rider: the parent's moves must reach it too.
    auto* lamp = world.createObject("Lamp", &w->transform());
    lamp->transform().setLocalPosition({0, 3, 0});
    lamp->addComponent<engine::SphereCollider>()->radius = 0.3f;
    frames(2);
    w->transform().setPosition({5, 0, 0});
    EXPECT_EQ(castName({5, 3, 8}), "Lamp");
    EXPECT_EQ(castName({5, 1, 8}), "Plate");
    world.destroy(lamp);
    frames(2);
    w->transform().setPosition({-5, 0, 0});
    EXPECT_EQ(castName({-5, 3, 8}), "nothing");
    EXPECT_EQ(castName({-5, 1, 8}), "Plate");
}

TEST_F(RidersTest, ARiderMovedWithinItsParentAsTheParentMovesEndsUpWhereBothPutIt) {
    auto* w = walker();
    frames(2);
    w->transform().setPosition({5, 0, 0});
    plate->transform().setLocalPosition({2, 1, 1});
    EXPECT_EQ(castName({7, 1, 8}), "Plate");
    frames(2);
    w->transform().setPosition({-5, 0, 0});
    EXPECT_EQ(castName({-3, 1, 8}), "Plate");
    EXPECT_EQ(castName({-5, 1, 8}), "Walker");
}

TEST_F(RidersTest, ADestroyedRiderLeavesItsParentsBody) {
    walker();
    frames(2);
    world.destroy(plate);
    frames(2);
    EXPECT_EQ(castName({0, 1, 8}), "Walker");
    EXPECT_EQ(bodies(), 1u);
}

TEST_F(RidersTest, APlaneColliderIsGroundAndRefusesARigidbody) {
    auto* g = world.createObject("Ground");
    g->addComponent<engine::PlaneCollider>();
    auto* b = ball({0, 2, 0}, {});
    b->getComponent<engine::Rigidbody>()->useGravity = true;
    b->getComponent<engine::Rigidbody>()->applySettings();
    frames(120);
    EXPECT_NEAR(b->transform().position().y, 0.15f, 0.05f);

    auto* wrong = world.createObject("Wrong");
    wrong->transform().setPosition({50, 5, 0});
    wrong->addComponent<engine::PlaneCollider>();
    wrong->addComponent<engine::Rigidbody>();
    frames(2);  // logged and left out, not thrown
    EXPECT_EQ(bodies(), 2u);
}

}  // namespace
