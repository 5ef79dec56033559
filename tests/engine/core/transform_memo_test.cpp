// Remembered world placement: after any change to a transform, an ancestor or the hierarchy, every
// read gives the very bits a fresh walk up the parent chain gives.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// The walk the memo stands in for: the local point composed level by level on the way up, the
// rotation multiplied and normalised from the root down.
Vec3 walkedPosition(const Transform& t) {
    Vec3 p = t.localPosition();
    for (const Transform* a = t.parent(); a; a = a->parent()) p = a->localRotation() * scale(p, a->localScale()) + a->localPosition();
    return p;
}

Quat walkedRotation(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* a = &t; a; a = a->parent()) chain.push_back(a);
    Quat r = chain.back()->localRotation();
    for (size_t i = chain.size() - 1; i-- > 0;) r = (r * chain[i]->localRotation()).normalized();
    return r;
}

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every transform's reads against a fresh walk, bit for bit.
void expectFresh(const std::vector<GameObject*>& objects, const std::string& when) {
    for (GameObject* o : objects) {
        const Transform& t = o->transform();
        const Vec3 p = t.position();
        const Quat r = t.rotation();
        const Vec3 wp = walkedPosition(t);
        const Quat wr = walkedRotation(t);
        EXPECT_TRUE(sameBits(p, wp)) << when << ": " << o->name << " position " << p.x << "," << p.y << "," << p.z
                                     << " walk " << wp.x << "," << wp.y << "," << wp.z;
        EXPECT_TRUE(sameBits(r, wr)) << when << ": " << o->name << " rotation";
        EXPECT_TRUE(sameBits(t.position(), p)) << when << ": " << o->name << " second read";
    }
}

// A spawn parent, a spawn point turned and scaled off the unit, a walker with a shield, and
// another root to move things under.
struct Hierarchy {
    explicit Hierarchy(engine::World& world) {
        root = world.createObject("root");
        root->transform().setLocalPosition({3.3f, 0.1f, -7.7f});
        root->transform().setLocalEulerAngles({0, 33.3f, 0});
        point = world.createObject("point", &root->transform());
        point->transform().setLocalPosition({-1.7f, 0.3f, 11.9f});
        point->transform().setLocalEulerAngles({0, 201.7f, 3});
        point->transform().setLocalScale({1.3f, 1.3f, 0.7f});
        walker = world.createObject("walker", &point->transform());
        walker->transform().setLocalPosition({0.37f, 0, 2.11f});
        walker->transform().setLocalEulerAngles({0, 71.3f, 0});
        shield = world.createObject("shield", &walker->transform());
        shield->transform().setLocalPosition({0, 1.1f, 0.45f});
        shield->transform().setLocalEulerAngles({12, 0, 5});
        other = world.createObject("other");
        other->transform().setLocalPosition({-9.1f, 2.2f, 0.3f});
        other->transform().setLocalEulerAngles({5, 140, 0});
        other->transform().setLocalScale({0.9f, 1.1f, 1.7f});
        all = {root, point, walker, shield, other};
    }
    GameObject* root;
    GameObject* point;
    GameObject* walker;
    GameObject* shield;
    GameObject* other;
    std::vector<GameObject*> all;
};

class TransformMemoTest : public testing_support::WorldTest {
protected:
    Hierarchy h{world};
};

struct Change {
    const char* name;
    std::function<void(Hierarchy&)> apply;
};

// What was read before the change decides what the memo holds: everything, or only the deepest
// transform's position or rotation (its ancestors then hold only what the fill needed).
struct ReadPattern {
    const char* name;
    std::function<void(Hierarchy&)> read;
};

TEST_F(TransformMemoTest, EveryReadAfterAChangeEqualsAFreshWalk) {
    const std::vector<Change> changes = {
        {"parent moved", [](Hierarchy& f) { f.point->transform().setLocalPosition({2.5f, -0.4f, 6.1f}); }},
        {"grandparent rotated", [](Hierarchy& f) { f.root->transform().setLocalEulerAngles({4, 117.5f, 0}); }},
        {"grandparent scaled", [](Hierarchy& f) { f.root->transform().setLocalScale({1.5f, 0.5f, 2}); }},
        {"parent placed in the world", [](Hierarchy& f) { f.point->transform().setPosition({8.8f, 1, 1.9f}); }},
        {"parent turned in the world", [](Hierarchy& f) { f.point->transform().setRotation(Quat::euler(30, 10, 0)); }},
        {"grandparent placed and turned",
         [](Hierarchy& f) { f.root->transform().setPositionAndRotation({1, 2, 3}, Quat::euler(0, 250, 9)); }},
        {"grandparent translated and rotated",
         [](Hierarchy& f) {
             f.root->transform().translate({0.25f, 0, -3.5f});
             f.root->transform().rotate({0, 19, 0});
         }},
        {"parent looks at a point", [](Hierarchy& f) { f.point->transform().lookAt({40, 3, -12}); }},
        {"reparented keeping world place", [](Hierarchy& f) { f.walker->transform().setParent(&f.other->transform()); }},
        {"reparented keeping local place",
         [](Hierarchy& f) { f.walker->transform().setParent(&f.other->transform(), false); }},
        {"detached to a root", [](Hierarchy& f) { f.walker->transform().setParent(nullptr); }},
        {"a root put under another", [](Hierarchy& f) { f.other->transform().setParent(&f.shield->transform()); }},
        {"child moved, read, then the parent moved",
         [](Hierarchy& f) {
             f.walker->transform().setPosition({0.5f, 0, 4.25f});
             (void)f.shield->transform().position();
             f.point->transform().setLocalPosition({-3, 0, 1});
         }},
        {"child moved after its parent",
         [](Hierarchy& f) {
             f.point->transform().setLocalPosition({-3, 0, 1});
             (void)f.point->transform().position();
             f.walker->transform().setLocalPosition({0.9f, 0, 0.1f});
         }},
        // A move keeps the turns below it remembered: a turn after it must still reach them.
        {"parent moved, read, then turned",
         [](Hierarchy& f) {
             f.point->transform().setPosition({4.5f, 0, -2.25f});
             expectFresh(f.all, "between");
             f.point->transform().setLocalEulerAngles({0, 88, 1});
         }},
        {"walker moved in the world, its shield read, the grandparent turned, the walker moved again",
         [](Hierarchy& f) {
             f.walker->transform().setPosition({0.75f, 0, 3.5f});
             (void)f.shield->transform().rotation();
             (void)f.shield->transform().position();
             f.root->transform().rotate({0, 23, 0});
             f.walker->transform().setLocalPosition({1.5f, 0, -0.5f});
         }},
        {"parent's animated pose baked in",
         [](Hierarchy& f) {
             static const engine::AnimatedPose pose{{0.2f, 0.1f, 3}, Quat::euler(0, 12, 0), {1, 1, 1}};
             f.walker->transform().setAnimatedPose(&pose);
             f.walker->transform().bakeAnimatedPose();
         }},
    };
    const std::vector<ReadPattern> patterns = {
        {"all read", [](Hierarchy& f) { expectFresh(f.all, "before"); }},
        {"only the shield's position", [](Hierarchy& f) { (void)f.shield->transform().position(); }},
        {"only the shield's rotation", [](Hierarchy& f) { (void)f.shield->transform().rotation(); }},
        {"nothing read", [](Hierarchy&) {}},
    };
    for (const ReadPattern& pattern : patterns)
        for (const Change& change : changes) {
            engine::World w;
            Hierarchy f(w);
            pattern.read(f);
            change.apply(f);
            expectFresh(f.all, std::string(change.name) + " (" + pattern.name + ")");
        }
}

TEST_F(TransformMemoTest, AMovedSiblingOrChildLeavesTheOthersRight) {
    GameObject* sibling = world.createObject("sibling", &h.point->transform());
    sibling->transform().setLocalPosition({1, 0, 1});
    h.all.push_back(sibling);
    expectFresh(h.all, "before");
    // Moving the shield (below the walker) or a sibling must not disturb what the walker knows,
    // and the walker's next move must still reach the shield.
    h.shield->transform().setLocalPosition({0, 1.4f, 0.5f});
    sibling->transform().setLocalEulerAngles({0, 45, 0});
    expectFresh(h.all, "after the shield and the sibling moved");
    h.walker->transform().setLocalPosition({1.25f, 0, 2});
    expectFresh(h.all, "after the walker moved");
}

// Keeps its child alive by handing it to another parent as it goes (as debris leaves a body).
class HandsChildOver : public engine::Component {
    BS_COMPONENT(HandsChildOver)
public:
    Transform* child = nullptr;
    Transform* heir = nullptr;
    void onDestroy() override {
        if (child) child->setParent(heir);
    }
};

TEST_F(TransformMemoTest, AChildOutlivingItsDestroyedParentReadsRight) {
    auto* hand = h.walker->addComponent<HandsChildOver>();
    hand->child = &h.shield->transform();
    hand->heir = &h.other->transform();
    const Vec3 before = h.shield->transform().position();
    expectFresh(h.all, "before");
    world.destroy(h.walker);
    frames(1);
    ASSERT_EQ(h.shield->transform().parent(), &h.other->transform());
    EXPECT_NEAR(h.shield->transform().position().x, before.x, 1e-4f);
    EXPECT_NEAR(h.shield->transform().position().z, before.z, 1e-4f);
    expectFresh({h.root, h.point, h.shield, h.other}, "after the walker was destroyed");
    // The memo must not lean on the destroyed object: moving the new parent still reaches the child.
    h.other->transform().setLocalPosition({0, 0, 0});
    expectFresh({h.root, h.point, h.shield, h.other}, "after the heir moved");
}

TEST_F(TransformMemoTest, DestroyingOneOfManyChildrenLeavesTheRestRight) {
    std::vector<GameObject*> kids;
    for (int i = 0; i < 6; ++i) {
        GameObject* k = world.createObject("kid" + std::to_string(i), &h.point->transform());
        k->transform().setLocalPosition({0.5f * static_cast<float>(i), 0, 1.5f});
        kids.push_back(k);
    }
    std::vector<GameObject*> reads = kids;
    reads.push_back(h.point);
    expectFresh(reads, "before");
    world.destroy(kids[1]);
    world.destroy(kids[4]);
    frames(1);
    std::vector<GameObject*> left = {h.point, kids[0], kids[2], kids[3], kids[5]};
    expectFresh(left, "after two went");
    h.point->transform().setLocalEulerAngles({0, 10, 0});
    expectFresh(left, "after the parent turned");
}

}  // namespace
