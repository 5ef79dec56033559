// Pointer hit-tests from the canvas and graphic lists: draw order decides the topmost element, and
// one hit-test per point and frame serves every asker.
#include <string>

#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::GameObject;

class HitTest : public testing_support::WorldTest {
protected:
    HitTest() {
        input.state.screenWidth = 400;
        input.state.screenHeight = 400;
        frames(1);  // the screen size is read when a frame samples the input
    }
    GameObject* canvas(const char* name, int sortingOrder = 0) {
        GameObject* c = world.createObject(name);
        c->addComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return c;
    }
    // A 100 x 100 element in the middle of the screen.
    GameObject* element(const char* name, GameObject* parent) {
        GameObject* g = world.createObject(name, &parent->transform());
        g->addComponent<engine::RectTransform>()->sizeDelta = {100, 100};
        g->addComponent<engine::Image>();
        return g;
    }
    std::string topmost() {
        GameObject* hit = world.eventSystem().raycast({200, 200});
        return hit ? hit->name : "none";
    }
};

TEST_F(HitTest, LaterSiblingsAndChildrenDrawOnTop) {
    GameObject* c = canvas("C");
    GameObject* a = element("A", c);
    element("B", c);
    EXPECT_EQ(topmost(), "B");
    element("AChild", a);  // under B still: B draws after all of A
    frames(1);
    EXPECT_EQ(topmost(), "B");
    a->transform().setSiblingIndex(1);
    frames(1);
    EXPECT_EQ(topmost(), "AChild");
}

// Canvases of equal sorting order keep the scene's order whatever order they were enabled in.
TEST_F(HitTest, CanvasesStackBySortingOrderThenByTheirPlaceInTheScene) {
    GameObject* first = canvas("First");
    element("InFirst", first);
    GameObject* second = canvas("Second");
    element("InSecond", second);
    EXPECT_EQ(topmost(), "InSecond");
    first->setActive(false);
    frames(1);
    first->setActive(true);  // enabled last, still below the second
    frames(1);
    EXPECT_EQ(topmost(), "InSecond");
    first->getComponent<engine::Canvas>()->sortingOrder = 1;
    frames(1);
    EXPECT_EQ(topmost(), "InFirst");
}

TEST_F(HitTest, InactiveNonTargetAndCanvaslessElementsAreNotHit) {
    GameObject* c = canvas("C");
    GameObject* under = element("Under", c);
    GameObject* over = element("Over", c);
    over->getComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(topmost(), "Under");
    GameObject* panel = world.createObject("Panel", &c->transform());
    panel->addComponent<engine::RectTransform>()->stretch();
    element("OnPanel", panel);
    panel->setActive(false);
    frames(1);
    EXPECT_EQ(topmost(), "Under");
    GameObject* loose = world.createObject("Loose");  // no canvas above it
    loose->addComponent<engine::RectTransform>()->sizeDelta = {400, 400};
    loose->addComponent<engine::Image>();
    under->transform().setParent(&loose->transform(), false);
    frames(1);
    EXPECT_EQ(topmost(), "none");
}

TEST_F(HitTest, OneHitTestPerPointAndFrameUntilAHandlerRuns) {
    GameObject* c = canvas("C");
    GameObject* panel = element("Panel", c);
    auto* button = panel->addComponent<engine::Button>();
    button->onClick.addListener([panel] { panel->setActive(false); });
    frames(1);
    engine::EventSystem& events = world.eventSystem();
    const size_t before = events.hitTestsRun();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(events.isPointerOverUI({200, 200}));
    EXPECT_EQ(events.hitTestsRun(), before + 1);
    frames(1);
    EXPECT_TRUE(events.isPointerOverUI({200, 200}));
    EXPECT_EQ(events.hitTestsRun(), before + 2);
    // The click hides the panel inside this frame: a later ask in the frame must see it gone.
    input.press({200, 200});
    frames(1);
    input.release({200, 200});
    frames(1);
    EXPECT_FALSE(events.isPointerOverUI({200, 200}));
}

}  // namespace
