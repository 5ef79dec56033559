// Destruction at the end of the frame, after a delay, of whole trees, and handles that read as gone.
#include "engine/core/world.hpp"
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

}  // namespace
