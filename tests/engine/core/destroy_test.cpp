// Destruction at the end of the frame, after a delay, of whole trees, and handles that read as gone.
#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class Counter : public engine::Component {
    BS_COMPONENT(Counter)
public:
    int updates = 0;
    int* destroyed = nullptr;
    int* updatesOut = nullptr;
    void update() override {
        ++updates;
        if (updatesOut) ++*updatesOut;
    }
    void onDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class Killer : public engine::Component {
    BS_COMPONENT(Killer)
public:
    engine::GameObject* target = nullptr;
    void update() override { world().destroy(target); }
};

// Destroys another object from its own destroy hook.
class Chain : public engine::Component {
    BS_COMPONENT(Chain)
public:
    engine::GameObject* next = nullptr;
    void onDestroy() override { world().destroy(next); }
};

using DestroyTest = testing_support::WorldTest;

TEST_F(DestroyTest, TakesEffectAtTheEndOfTheFrame) {
    engine::GameObject* g = world.createObject("g");
    auto* c = g->addComponent<Counter>();
    engine::Handle<engine::GameObject> h(g);
    engine::Handle<Counter> hc(c);
    frames(1);
    world.destroy(g);
    EXPECT_TRUE(h);  // still there until the frame ends
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_EQ(world.find("g"), nullptr);
}

TEST_F(DestroyTest, HooksStillRunInTheFrameOfTheRequest) {
    // The killer is created first, so it updates first and destroys the target mid-frame.
    auto* k = world.createObject("k")->addComponent<Killer>();
    engine::GameObject* g = world.createObject("g");
    int updates = 0;
    g->addComponent<Counter>()->updatesOut = &updates;
    k->target = g;
    // Taken before the frame: afterwards `g` points at freed memory and must not be touched.
    engine::Handle<engine::GameObject> h(g);
    frames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(h);
}

TEST_F(DestroyTest, DelayCountsGameSeconds) {
    engine::GameObject* g = world.createObject("g");
    engine::Handle<engine::GameObject> h(g);
    world.destroy(g, 0.5f);
    frames(29);  // 0.483 s
    EXPECT_TRUE(h);
    frames(1);  // 0.5 s
    EXPECT_FALSE(h);
}

TEST_F(DestroyTest, DelayHoldsWhileTimeIsStopped) {
    engine::GameObject* g = world.createObject("g");
    engine::Handle<engine::GameObject> h(g);
    world.destroy(g, 0.1f);
    world.timeState().timeScale = 0;
    frames(60);
    EXPECT_TRUE(h);
    world.timeState().timeScale = 1;
    frames(6);
    EXPECT_FALSE(h);
}

// Removing the due entries from the waiting list must neither skip one nor reorder the rest:
// objects due together go in the order they were asked for, the others keep waiting.
class Recorder : public engine::Component {
    BS_COMPONENT(Recorder)
public:
    std::vector<int>* order = nullptr;
    int id = 0;
    void onDestroy() override { order->push_back(id); }
};

TEST_F(DestroyTest, DelayedObjectsDueTogetherGoInTheOrderAskedAndTheRestWait) {
    std::vector<int> order;
    std::vector<engine::Handle<engine::GameObject>> later;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* g = world.createObject("g" + std::to_string(i));
        auto* r = g->addComponent<Recorder>();
        r->order = &order;
        r->id = i;
        const bool soon = i % 3 != 0;
        world.destroy(g, soon ? 0.1f : 1.0f);
        if (!soon) later.push_back(g);
    }
    world.destroy(world.createObject("gone first"), 0.1f);
    world.destroy(world.find("g1"));  // gone before its delay is up: its entry just drops
    // Due after 6 frames; 133 of them go a few dozen a frame.
    frames(6 + static_cast<int>(134 / engine::World::kDelayedDestroysPerFrame) + 1);
    std::vector<int> want{1};
    for (int i = 2; i < 200; ++i)
        if (i % 3 != 0) want.push_back(i);
    EXPECT_EQ(order, want);
    for (auto& h : later) EXPECT_TRUE(h);
    frames(60);
    for (auto& h : later) EXPECT_FALSE(h);
    EXPECT_EQ(order.size(), 200u);
}

// A hundred skeletons felled by one blast all fall due together: no frame may pay for all of them.
TEST_F(DestroyTest, DelayedDestructionsDueTogetherAreSpreadOverFrames) {
    constexpr size_t kPer = engine::World::kDelayedDestroysPerFrame;
    std::vector<engine::Handle<engine::GameObject>> all;
    for (size_t i = 0; i < 3 * kPer + 5; ++i) {
        engine::GameObject* g = world.createObject("g" + std::to_string(i));
        world.createObject("child", &g->transform());  // children go with their parent, uncounted
        world.destroy(g, 0.05f);
        all.emplace_back(g);
    }
    auto alive = [&] { return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](auto& h) { return bool(h); })); };
    frames(3);  // 0.05 s is reached in the third frame
    EXPECT_EQ(alive(), all.size() - kPer);
    for (size_t k = 2; k <= 3; ++k) {
        frames(1);
        EXPECT_EQ(alive(), all.size() - k * kPer);
    }
    frames(1);
    EXPECT_EQ(alive(), 0u);
    // Alone, a delayed destruction still goes in the frame its delay is up.
    engine::GameObject* one = world.createObject("one");
    world.destroy(one, 0.05f);
    engine::Handle<engine::GameObject> h(one);
    frames(2);
    EXPECT_TRUE(h);
    frames(1);
    EXPECT_FALSE(h);
}

// Objects destroyed at once while their delayed destruction waits leave entries behind, before,
// among and after the living: those entries take no share of a frame's budget, whenever they drop.
TEST_F(DestroyTest, EntriesOfObjectsAlreadyGoneTakeNoShareOfTheBudget) {
    constexpr size_t kPer = engine::World::kDelayedDestroysPerFrame;
    std::vector<engine::Handle<engine::GameObject>> living;
    for (size_t i = 0; i < 4 * kPer; ++i) {
        engine::GameObject* g = world.createObject("g" + std::to_string(i));
        world.destroy(g, 0.05f);
        if (i % 2 == 0 || i < kPer) {
            world.destroy(g);  // gone in this frame, long before its delay is up
        } else {
            living.emplace_back(g);
        }
    }
    ASSERT_EQ(living.size(), kPer * 3 / 2);
    auto alive = [&] { return static_cast<size_t>(std::count_if(living.begin(), living.end(), [](auto& h) { return bool(h); })); };
    frames(2);
    EXPECT_EQ(alive(), living.size());
    frames(1);  // due: the first kPer living go, whatever stands between them
    EXPECT_EQ(alive(), living.size() - kPer);
    EXPECT_FALSE(living.front());
    EXPECT_TRUE(living.back());
    frames(1);
    EXPECT_EQ(alive(), 0u);
}

TEST_F(DestroyTest, DestroyingAParentDestroysItsChildren) {
    int destroyed = 0;
    engine::GameObject* p = world.createObject("p");
    engine::GameObject* c1 = world.createObject("c1", &p->transform());
    engine::GameObject* c2 = world.createObject("c2", &c1->transform());
    for (auto* g : {p, c1, c2}) g->addComponent<Counter>()->destroyed = &destroyed;
    engine::Handle<engine::GameObject> h2(c2);
    world.destroy(p);
    frames(1);
    EXPECT_FALSE(h2);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(DestroyTest, AStaleHandleNeverNamesANewObject) {
    engine::GameObject* g = world.createObject("old");
    engine::Handle<engine::GameObject> h(g);
    world.destroy(g);
    frames(1);
    // New objects may reuse the slot; the generation keeps the old handle dead.
    for (int i = 0; i < 10; ++i) world.createObject("new" + std::to_string(i));
    EXPECT_FALSE(h);
    EXPECT_TRUE(h.wasSet());
}

TEST_F(DestroyTest, DestroyingAChildDetachesItFromItsParent) {
    engine::GameObject* p = world.createObject("p");
    engine::GameObject* c = world.createObject("c", &p->transform());
    world.destroy(c);
    frames(1);
    EXPECT_EQ(p->transform().childCount(), 0);
}

// Many children of one parent going in one frame (a mass death under a spawn point), some with
// descendants and bodies, some whose destroy hook destroys a sibling: the rest keep their order.
TEST_F(DestroyTest, ManyChildrenOfOneParentGoInOneFrameAndTheRestKeepTheirOrder) {
    engine::GameObject* p = world.createObject("p");
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 40; ++i) {
        kids.push_back(world.createObject("c" + std::to_string(i), &p->transform()));
        world.createObject("bone", &kids.back()->transform())->addComponent<engine::SphereCollider>();
    }
    int destroyed = 0;
    for (size_t i = 0; i < kids.size(); i += 2) {
        kids[i]->addComponent<Counter>()->destroyed = &destroyed;
        world.destroy(kids[i]);
    }
    world.destroy(kids[1]);
    kids[2]->addComponent<Chain>()->next = kids[3];  // destroyed by a hook of the batch: a later pass
    frames(1);
    std::vector<std::string> left;
    for (engine::Transform* t : p->transform().children()) left.push_back(t->gameObject().name);
    std::vector<std::string> want;
    for (size_t i = 5; i < kids.size(); i += 2) want.push_back("c" + std::to_string(i));
    EXPECT_EQ(left, want);
    EXPECT_EQ(destroyed, 20);
    p->transform().setPosition({1, 2, 3});  // the bodies left under it still follow
    EXPECT_TRUE(world.physics().raycast({1, 10, 3}, {0, -1, 0}, 20).has_value());
}

}  // namespace
