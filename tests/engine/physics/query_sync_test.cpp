// Scene queries see what changed since the last physics step without a full resync: a moved
// parent's child colliders, deactivated objects, colliders added since, and reactivated subtrees.
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class QuerySyncTest : public testing_support::WorldTest {
protected:
    engine::GameObject* boxAt(engine::Vec3 p, engine::Transform* parent = nullptr) {
        auto* o = world.createObject("Box", parent);
        o->transform().setPosition(p);
        o->addComponent<engine::BoxCollider>();
        return o;
    }
    bool hitDown(float x) {
        return world.physics().raycast({x, 10, 0}, {0, -1, 0}, 20).has_value();
    }
};

TEST_F(QuerySyncTest, MovingAParentMovesItsChildsColliderForQueries) {
    auto* parent = world.createObject("Parent");
    boxAt({0, 0, 0}, &parent->transform());
    frames(1);
    ASSERT_TRUE(hitDown(0));
    parent->transform().setPosition({5, 0, 0});
    EXPECT_FALSE(hitDown(0));
    EXPECT_TRUE(hitDown(5));
}

TEST_F(QuerySyncTest, DeactivatedAndReactivatedSubtreesLeaveAndRejoinQueries) {
    auto* parent = world.createObject("Parent");
    boxAt({0, 0, 0}, &parent->transform());
    frames(1);
    parent->setActive(false);
    EXPECT_FALSE(hitDown(0));
    parent->setActive(true);
    EXPECT_TRUE(hitDown(0));
}

TEST_F(QuerySyncTest, ColliderAddedDuringAFrameIsSeenAtOnce) {
    frames(1);
    boxAt({2, 0, 0});
    EXPECT_TRUE(hitDown(2));
}

// activeInHierarchy is kept, not walked: reparenting and activation must keep it right.
TEST_F(QuerySyncTest, ActiveInHierarchyFollowsReparentingAndActivation) {
    auto* off = world.createObject("Off");
    off->setActive(false);
    auto* child = world.createObject("Child");
    auto* grandchild = world.createObject("Grandchild", &child->transform());
    child->transform().setParent(&off->transform());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    off->setActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    child->setActive(false);
    off->setActive(false);
    off->setActive(true);
    EXPECT_FALSE(grandchild->activeInHierarchy());  // its parent is still off
    child->transform().setParent(nullptr);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    child->setActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    auto* born = world.createObject("Born", &off->transform());
    off->setActive(false);
    EXPECT_FALSE(born->activeInHierarchy());
    EXPECT_FALSE(world.createObject("Late", &born->transform())->activeInHierarchy());
}

}  // namespace

namespace {

class CarriedBodyTest : public testing_support::WorldTest {};

// A body riding on a falling dynamic body, or on a falling rigid body without colliders, follows it.
TEST_F(CarriedBodyTest, ChildCollidersFollowTheirMovingParents) {
    for (bool parentHasCollider : {true, false}) {
        auto* parent = world.createObject("Faller");
        parent->transform().setPosition({parentHasCollider ? 0.0f : 10.0f, 20, 0});
        parent->addComponent<engine::Rigidbody>();
        if (parentHasCollider) parent->addComponent<engine::SphereCollider>();
        auto* rider = world.createObject("Rider", &parent->transform());
        rider->transform().setLocalPosition({3, 0, 0});
        rider->addComponent<engine::BoxCollider>();
    }
    frames(30);  // about 1.2 m down
    for (float x : {3.0f, 13.0f}) {
        auto hit = world.physics().raycast({x, 30, 0}, {0, -1, 0}, 40);
        ASSERT_TRUE(hit) << x;
        EXPECT_EQ(hit->gameObject->name, "Rider");
        EXPECT_LT(hit->point.y, 19.9f) << "the rider's body stayed behind at x = " << x;
    }
}

}  // namespace
