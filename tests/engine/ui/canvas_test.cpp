// Canvas scaler factors, rect layout and pointer routing to the topmost element.
#include <cmath>

#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Checks how canvas units become screen pixels and how a pointer reaches the widget under it. The
// table passes sizes and match straight to canvasScale, without a world. UiTest instead lays a 540
// x 960 reference over a 1080 x 1920 screen, so every canvas unit is two pixels. Its buttons write
// their names to clicks when tapped, and pointer input takes effect only as frames run.
struct ScaleCase {
    float w, h, rw, rh, match, expected;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, FollowsTheLogLerpFormula) {
    auto c = GetParam();
    EXPECT_NEAR(engine::canvasScale({c.w, c.h}, {c.rw, c.rh}, c.match), c.expected, 1e-4);
}

// The width and height ratios are blended as logarithms. For 2160 x 1920 over 1080 x 1920 they are
// 2 and 1: match 0 gives 2, match 1 gives 1, and 0.5 gives sqrt(2) rather than the plain average
// of 1.5. In the last row 16/9 and 9/16 cancel out to 1.
INSTANTIATE_TEST_SUITE_P(Table, CanvasScaleTest,
                         ::testing::Values(ScaleCase{1080, 1920, 1080, 1920, 0.5f, 1},
                                           ScaleCase{540, 960, 1080, 1920, 0, 0.5f},
                                           ScaleCase{2160, 1920, 1080, 1920, 0, 2},
                                           ScaleCase{2160, 1920, 1080, 1920, 1, 1},
                                           ScaleCase{2160, 1920, 1080, 1920, 0.5f, std::sqrt(2.0f)},
                                           ScaleCase{1920, 1080, 1080, 1920, 0.5f, 1}));

class UiTest : public testing_support::WorldTest {
protected:
    UiTest() {
        input.state.screenWidth = 1080;
        input.state.screenHeight = 1920;
        canvasObj = world.createObject("Canvas");
        canvasObj->addComponent<engine::Canvas>();
        auto* s = canvasObj->addComponent<engine::CanvasScaler>();
        s->referenceResolution = {540, 960};
        s->matchWidthOrHeight = 0.5f;  // scale 2
        frames(1);
    }
    engine::GameObject* button(const char* name, engine::Vec2 pos, engine::Vec2 size, engine::Transform* parent = nullptr) {
        auto* g = world.createObject(name, parent ? parent : &canvasObj->transform());
        auto* rt = g->addComponent<engine::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        // The image is what a pointer hit-test finds; the button on the same object then handles
        // the click.
        g->addComponent<engine::Image>();
        auto* b = g->addComponent<engine::Button>();
        // Captures the name as a bare pointer, so the caller's string must outlive the button.
        // String literals do.
        b->onClick.addListener([this, name] { clicks.push_back(name); });
        return g;
    }
    // Press and release each get a frame of their own, so that the event system sees the button go
    // down before it comes up. The point is in screen pixels, not canvas units.
    void tap(engine::Vec2 p) {
        input.press(p);
        frames(1);
        input.release(p);
        frames(1);
    }
    engine::GameObject* canvasObj;
    std::vector<std::string> clicks;
};

TEST_F(UiTest, RectsMapThroughTheScaler) {
    auto* g = button("b", {10, 20}, {100, 50});
    engine::Rect r = g->getComponent<engine::RectTransform>()->screenRect();
    // Centre of a 540x960 canvas is (270, 480); scale 2 puts the pivot at (560, 1000).
    EXPECT_NEAR(r.x, 460, 1e-3);
    // The doubled size is 200 x 100, and half of it is taken from the pivot: 560 - 100 = 460 and
    // 1000 - 50 = 950.
    EXPECT_NEAR(r.y, 950, 1e-3);
    EXPECT_NEAR(r.width, 200, 1e-3);
    EXPECT_NEAR(r.height, 100, 1e-3);
}

TEST_F(UiTest, StretchedChildAndLocalScaleAboutThePivot) {
    auto* g = button("b", {0, 0}, {100, 100});
    auto* inner = world.createObject("inner", &g->transform());
    inner->addComponent<engine::RectTransform>()->stretch();
    g->transform().setLocalScale({1.5f, 1.5f, 1});
    engine::Rect r = inner->getComponent<engine::RectTransform>()->screenRect();
    // The stretched child takes its parent's 100 units, times the local scale of 1.5, times the
    // canvas scale of 2.
    EXPECT_NEAR(r.width, 300, 1e-3);
    // Scaling about a central pivot leaves the centre at half of the screen width, 1080 / 2.
    EXPECT_NEAR(r.center().x, 540, 1e-3);
}

TEST_F(UiTest, TopmostElementTakesTheClickAndCoveredOnesDoNot) {
    button("under", {0, 0}, {200, 200});
    // Added later under the same parent, so it draws above "under"; the tap at the screen's centre
    // lies in both.
    button("over", {0, 0}, {100, 100});
    tap({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));
    EXPECT_TRUE(world.eventSystem().isPointerOverUI({540, 960}));
    // The larger button covers x from 340 to 740, so this point meets only the bare canvas, which
    // does not count as UI.
    EXPECT_FALSE(world.eventSystem().isPointerOverUI({10, 10}));
}

TEST_F(UiTest, NonInteractableButtonSwallowsTheTap) {
    auto* g = button("b", {0, 0}, {100, 100});
    g->getComponent<engine::Button>()->interactable = false;
    tap({540, 960});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, ReleaseOutsideTheButtonIsNoClick) {
    button("b", {0, 0}, {100, 100});
    input.press({540, 960});
    frames(1);
    // The pointer leaves while still held: the button covers x 440 to 640, so the press began
    // inside and the release falls outside.
    input.move({10, 10});
    frames(1);
    input.release({10, 10});
    frames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, SliderClampsAndReportsChanges) {
    auto* g = world.createObject("s", &canvasObj->transform());
    g->addComponent<engine::RectTransform>()->sizeDelta = {100, 20};
    g->addComponent<engine::Image>();
    auto* s = g->addComponent<engine::Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s->setValue(20);
    // The value is already clamped to 10, so setting 20 again changes nothing and must not notify.
    s->setValue(20);
    EXPECT_EQ(s->value(), 10);
    // Compared before the tap, which moves the value again.
    EXPECT_EQ(seen, (std::vector<float>{10}));
    // The slider is centred on x = 540 and spans 440 to 640, so its left edge maps to minValue.
    tap({440, 960});  // left edge of the 200-pixel-wide slider
    EXPECT_NEAR(s->value(), 0, 1e-3);
}

TEST_F(UiTest, ImageFillIsClamped) {
    auto* img = canvasObj->addComponent<engine::Image>();
    img->setFillAmount(1.5f);
    EXPECT_EQ(img->fillAmount(), 1);
    img->setFillAmount(-1);
    EXPECT_EQ(img->fillAmount(), 0);
}

}  // namespace
