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
