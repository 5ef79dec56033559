// Lifecycle hook order, activation, and objects created while a frame runs.
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Logs lifecycle hooks as text in one shared list and compares that list with the expected
// sequence after objects are built, toggled or run through frames. Recorder writes entries of the
// form "id.hook", and its id must be set before its hooks run, which is why objects are built
// inside a build scope. The fixture empties the list before each test, and tests clear it again
// between phases so that a comparison covers only the calls since then.
std::vector<std::string> calls;

class Recorder : public engine::Component {
    BS_COMPONENT(Recorder)
public:
    std::string id = "r";
    // Called after the update entry is written, so whatever the callback creates is logged behind
    // "a.update". Empty means no callback.
    std::function<void(Recorder&)> onUpdate;
    void awake() override { calls.push_back(id + ".awake"); }
    void onEnable() override { calls.push_back(id + ".enable"); }
    void start() override { calls.push_back(id + ".start"); }
    void fixedUpdate() override { calls.push_back(id + ".fixed"); }
    void update() override {
        calls.push_back(id + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void onDisable() override { calls.push_back(id + ".disable"); }
    void onDestroy() override { calls.push_back(id + ".destroy"); }
};

class LifecycleTest : public testing_support::WorldTest {
protected:
    void SetUp() override { calls.clear(); }
    // The scope closes on return, so under an active parent awake and enable have already run with
    // the given id when the caller gets the pointer.
    Recorder* make(const std::string& id, engine::Transform* parent = nullptr) {
        engine::World::BuildScope scope(world);  // so the id is set before creation runs
        auto* r = world.createObject(id, parent)->addComponent<Recorder>();
        r->id = id;
        return r;
    }
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossTheFirstFrames) {
    make("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.enable"}));
    calls.clear();
    // 1/60 s does not reach a 0.02 s physics step; the second frame does.
    frames(2);
    // Two frames add up to about 0.033 s, enough for one 0.02 s step, and that step comes ahead of
    // the second frame's update. Start runs once only.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "a.update", "a.fixed", "a.update"}));
}

TEST_F(LifecycleTest, BuildScopeDefersCreationUntilFieldsAreFilled) {
    {
        engine::World::BuildScope scope(world);
        Recorder* r = world.createObject("x")->addComponent<Recorder>();
        r->id = "filled";
        EXPECT_TRUE(calls.empty());
    }
    // The closing brace ran both hooks. Had they run inside addComponent, the entries would carry
    // the default id "r".
    EXPECT_EQ(calls, (std::vector<std::string>{"filled.awake", "filled.enable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder* a = make("a");
    frames(1);
    calls.clear();
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        make("b");
    };
    frames(1);
    // A physics step can fall into this frame; its entry is dropped because only the order around
    // the update is compared.
    std::erase(calls, "a.fixed");
    // The new object wakes inside the callback, but gets neither start nor update in the frame
    // that made it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.awake", "b.enable"}));
    calls.clear();
    frames(1);
    EXPECT_EQ(calls[0], "b.start");  // before any per-frame or physics step of its own
}

TEST_F(LifecycleTest, InactiveObjectsWaitForCreationAndGetNoFrames) {
    engine::GameObject* parent = world.createObject("p");
    parent->setActive(false);
    make("child", &parent->transform());
    frames(3);
    EXPECT_TRUE(calls.empty());
    // Activating the parent runs the child's held-back creation hooks at once, without a frame.
    parent->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.awake", "child.enable"}));
    calls.clear();
    parent->setActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"child.disable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    Recorder* a = make("a");
    // Disabled after awake and enable but before any frame, so start is still owed and must come
    // with the first frame after enabling.
    a->setEnabled(false);
    EXPECT_EQ(calls.back(), "a.disable");
    calls.clear();
    frames(2);
    EXPECT_TRUE(calls.empty());
    a->setEnabled(true);
    frames(1);
    std::erase(calls, "a.fixed");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.enable", "a.start", "a.update"}));
}

TEST_F(LifecycleTest, FindLooksOnlyAtActiveObjects) {
    engine::GameObject* a = world.createObject("Thing");
    a->tag = "Respawn";
    EXPECT_EQ(world.find("Thing"), a);
    EXPECT_EQ(world.findWithTag("Respawn"), a);
    a->setActive(false);
    EXPECT_EQ(world.find("Thing"), nullptr);
    EXPECT_EQ(world.findWithTag("Respawn"), nullptr);
}

// Opens a panel from its creation hook, as a menu does on its first start.
class Opener : public engine::Component {
    BS_COMPONENT(Opener)
public:
    // The id is set after addComponent and still shows up in the panel's awake entry, so the hooks
    // wait until this build function has returned.
    engine::Template panel{"Panel", [](engine::GameObject& root) { root.addComponent<Recorder>()->id = "panel"; }};
    void awake() override {
        calls.push_back("opener.begin");
        // The entries on either side show what woke during this call: the panel should, components
        // queued by the outer build should not.
        world().instantiate(panel);
        calls.push_back("opener.end");
    }
};

// Regression: a template instantiated from an awake during a scene's build woke every component the build
// had queued after the caller, before the caller's own awake had finished (the music read its setting
// before the menu had written it).
TEST_F(LifecycleTest, AnInstantiateInsideACreationHookLeavesTheBuildsLaterComponentsTheirTurn) {
    {
        engine::World::BuildScope scope(world);
        world.createObject("menu")->addComponent<Opener>();
        world.createObject("later")->addComponent<Recorder>()->id = "later";
    }
    // Enable entries are filtered out, leaving the awakes and the opener's two marks.
    std::vector<std::string> awakes;
    for (const std::string& c : calls)
        if (c.find("enable") == std::string::npos) awakes.push_back(c);
    EXPECT_EQ(awakes, (std::vector<std::string>{"opener.begin", "panel.awake", "opener.end", "later.awake"}));
}

TEST_F(LifecycleTest, TemplateInstancesCarryTheCopySuffixAndRunCreationBeforeReturning) {
    engine::Template t{"Skeleton", [](engine::GameObject& root) {
                           auto* r = root.addComponent<Recorder>();
                           r->id = "tpl";
                           // The bone has no Recorder, so it adds nothing to the list and shows
                           // only in the child count.
                           root.world().createObject("Bone", &root.transform());
                       }};
    engine::GameObject* g = world.instantiate(t, {1, 2, 3}, engine::Quat::euler(0, 90, 0));
    EXPECT_EQ(g->name, "Skeleton(Clone)");
    EXPECT_EQ(calls, (std::vector<std::string>{"tpl.awake", "tpl.enable"}));
    EXPECT_EQ(g->transform().childCount(), 1);
    EXPECT_FLOAT_EQ(g->transform().position().y, 2);
    EXPECT_NEAR(g->transform().eulerAngles().y, 90, 1e-4);
}

}  // namespace
