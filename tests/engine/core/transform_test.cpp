// World and local placement, reparenting that keeps the world placement, children in order.
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using TransformTest = testing_support::WorldTest;

// Builds small hierarchies, moves, turns, scales or reparents them, and reads the world and local
// placement back. Vectors are compared component by component within a tolerance, because rotation
// in floating point does not give exact results; the deeper chains allow 1e-3, as rounding adds up
// over the levels. The remaining tests cover child order, lookup by path, looking at a point and
// the refusal of a parent that would close a loop.
void expectNear(engine::Vec3 a, engine::Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, ChildPlacementFollowsParentRotationAndScale) {
    auto* p = world.createObject("p");
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    auto* c = world.createObject("c", &p->transform());
    c->transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+Z) to +X; scale 2 doubles the offset.
    expectNear(c->transform().position(), {12, 0, 0});
    // The parent's scale of 2 stretches the offset but not the direction, which keeps length 1.
    expectNear(c->transform().forward(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement) {
    auto* a = world.createObject("a");
    a->transform().setPosition({1, 2, 3});
    a->transform().setEulerAngles({0, 45, 0});
    auto* b = world.createObject("b");
    b->transform().setPosition({-5, 0, 4});
    b->transform().setEulerAngles({10, 200, 0});
    engine::Vec3 before = a->transform().position();
    engine::Vec3 fwd = a->transform().forward();
    // Without a second argument the world placement is kept, so the local values are worked out
    // anew against b's position and turn.
    a->transform().setParent(&b->transform());
    expectNear(a->transform().position(), before);
    expectNear(a->transform().forward(), fwd);
    // With false the local values are kept instead, so the object may jump in the world. As a
    // root, its world position is then its local one.
    a->transform().setParent(nullptr, false);
    expectNear(a->transform().position(), a->transform().localPosition());
}

// Chains short and long, of turned and scaled levels among plain ones: a world point taken into
// the leaf's space comes back out where it was, and a leaf placed at a world point stands there.
TEST_F(TransformTest, WorldPointsGoInAndOutOfChainsOfAnyDepth) {
    for (int depth : {1, 2, 7, 8, 9, 12}) {
        engine::Transform* leaf = nullptr;
        // The leaf starts as null, so the first level is a root and each later one hangs below the
        // one before.
        for (int i = 0; i < depth; ++i) {
            auto* o = world.createObject("level", leaf);
            const float f = static_cast<float>(i);
            o->transform().setLocalPosition({1 + f, 0.5f * f, -f});
            // Levels 1, 4, 7 and 10 are turned and the even levels are scaled, so level 4 gets
            // both while 3 and 5 get neither.
            if (i % 3 == 1) o->transform().setLocalEulerAngles({10 * f, 30 + 20 * f, 5});
            if (i % 2 == 0) o->transform().setLocalScale({1.25f, 0.8f, i % 4 == 0 ? 1.0f : 1.5f});
            leaf = &o->transform();
        }
        const engine::Vec3 at{3, -2, 7};
        const engine::Vec3 local = leaf->inverseTransformPoint(at);
        expectNear(leaf->transformPoint(local), at, 1e-3f);
        // Placing by world position must arrive at the same local point as inverseTransformPoint
        // did, so the two conversions are checked against each other.
        auto* walker = world.createObject("walker", leaf);
        walker->transform().setPosition(at);
        expectNear(walker->transform().position(), at, 1e-3f);
        expectNear(walker->transform().localPosition(), local, 1e-3f);
    }
}

TEST_F(TransformTest, ChildrenStayInOrderAndFindWalksPaths) {
    auto* p = world.createObject("p");
    for (const char* n : {"one", "two", "three"}) world.createObject(n, &p->transform());
    ASSERT_EQ(p->transform().childCount(), 3);
    EXPECT_EQ(p->transform().child(1)->gameObject().name, "two");
    auto* deep = world.createObject("deep", p->transform().child(2));
    // A transform's search starts below itself, so the path leaves out "p", while the world's
    // search begins with the root's name.
    EXPECT_EQ(p->transform().find("three/deep"), &deep->transform());
    EXPECT_EQ(world.find("p/three/deep"), deep);
    EXPECT_EQ(p->transform().find("three/none"), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardWithWorldUp) {
    auto* a = world.createObject("a");
    a->transform().lookAt({0, 0, -5});
    expectNear(a->transform().forward(), {0, 0, -1});
    expectNear(a->transform().eulerAngles(), {0, 180, 0});
    // The target is almost straight below. The tiny Z offset still gives a heading, and the pitch
    // is about 89.999 degrees, well within the 0.1 allowed.
    a->transform().lookAt({0, -5, 0.0001f});
    EXPECT_NEAR(a->transform().eulerAngles().x, 90, 0.1);  // positive pitch looks down
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    auto* a = world.createObject("a");
    auto* b = world.createObject("b", &a->transform());
    // Since b already hangs under a, accepting this would make a loop with no root. The call
    // leaves a's parent as it was, null.
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

}  // namespace
