// Loading scenes by index: the old scene goes at the end of the frame, survivors stay.
#include "engine/app/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Checks when a scene change takes effect and what outlives it. The fixture registers two scenes
// by index, whose builders fill the world with named objects, and the tests look those names up
// before and after a frame. The component counts awake() calls in a static, which shows that
// objects built by a scene are started.
class Marker : public engine::Component {
    BS_COMPONENT(Marker)
public:
    static inline int awakes = 0;
    void awake() override { ++awakes; }
};

class SceneManagerTest : public testing_support::WorldTest {
protected:
    SceneManagerTest() {
        // The counter is static and outlives each test, so it starts again from zero here.
        Marker::awakes = 0;
        world.scenes().registerScene(0, "First", [](engine::World& w) {
            w.createObject("OnlyInFirst")->addComponent<Marker>();
            auto* keep = w.createObject("Keeper");
            keep->dontDestroyOnLoad = true;
        });
        world.scenes().registerScene(1, "Second", [](engine::World& w) { w.createObject("OnlyInSecond"); });
    }
};

TEST_F(SceneManagerTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    world.scenes().loadSceneNow(0);
    // loadSceneNow has built the scene by the time it returns; no frame has run yet.
    EXPECT_EQ(Marker::awakes, 1);
    EXPECT_NE(world.find("OnlyInFirst"), nullptr);
    world.scenes().loadScene(1);
    EXPECT_NE(world.find("OnlyInFirst"), nullptr);  // still there during this frame
    frames(1);
    EXPECT_EQ(world.find("OnlyInFirst"), nullptr);
    EXPECT_NE(world.find("OnlyInSecond"), nullptr);
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(world.scenes().activeSceneName(), "Second");
}

TEST_F(SceneManagerTest, UnknownIndexIsRefusedAndTheSceneStays) {
    world.scenes().loadSceneNow(0);
    // Only 0 and 1 are registered; the frame that follows gives a wrongly queued load the chance
    // to show.
    world.scenes().loadScene(7);
    frames(1);
    EXPECT_EQ(world.scenes().activeSceneIndex(), 0);
    EXPECT_NE(world.find("OnlyInFirst"), nullptr);
}

}  // namespace
