// The safe-area helper: anchors, the shared screen record, the single watcher and the change events;
// and the game's own canvases, whose buttons all stay inside a notched phone's safe area.
#include "game/ui/ui_canvas_helper.hpp"

#include "engine/ui/canvas.hpp"
#include "game/scenes/ui_builders.hpp"
#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

using engine::DeviceOrientation;
using game::UICanvasHelper;

TEST(SafeAreaAnchorsTest, AnchorsAreTheSafeAreaAsFractionsOfTheCanvas) {
    // The lower anchor is 80 / 2400 = 0.0333 and the upper one (80 + 2200) / 2400 = 0.95. The
    // rectangle holds a position and a size, so the upper edge is their sum.
    const game::SafeAnchors a = game::safeAreaAnchors({0, 80, 1080, 2200}, 1080, 2400);
    EXPECT_FLOAT_EQ(a.min.x, 0);
    EXPECT_NEAR(a.min.y, 0.033333f, 1e-5f);
    EXPECT_FLOAT_EQ(a.max.x, 1);
    EXPECT_NEAR(a.max.y, 0.95f, 1e-6f);
    // The same sum on the horizontal axis: 132 / 2400 = 0.055 and (132 + 2208) / 2400 = 0.975.
    const game::SafeAnchors side = game::safeAreaAnchors({132, 0, 2208, 1080}, 2400, 1080);
    EXPECT_FLOAT_EQ(side.min.x, 0.055f);
    EXPECT_FLOAT_EQ(side.max.x, 0.975f);
}

// The helper keeps its list, its screen record and its events in static members, which outlive a
// single test. The fixture therefore clears them before and after each test and counts the two
// events through listeners of its own.
class CanvasHelperTest : public testing_support::WorldTest {
protected:
    CanvasHelperTest() {
        UICanvasHelper::resetForNewApp();
        input.state.screenWidth = 1080;
        input.state.screenHeight = 2400;
        // Listeners left by earlier tests are dropped first, so the counters hear only this
        // fixture's own.
        UICanvasHelper::onOrientationChange.removeAllListeners();
        UICanvasHelper::onResolutionChange.removeAllListeners();
        UICanvasHelper::onOrientationChange.addListener([this] { ++orientationEvents; });
        UICanvasHelper::onResolutionChange.addListener([this] { ++resolutionEvents; });
    }
    ~CanvasHelperTest() override {
        // The listeners hold a pointer to this fixture and must be gone before it is, or a later
        // event would call into a destroyed object.
        UICanvasHelper::onOrientationChange.removeAllListeners();
        UICanvasHelper::onResolutionChange.removeAllListeners();
        UICanvasHelper::resetForNewApp();
    }
    // The rectangle is in screen pixels, counted from the bottom-left. Tests that call this run as
    // a phone with a safe area; the desktop test leaves it out.
    void notch(engine::Rect safe) {
        input.state.hasSafeArea = true;
        input.state.safeArea = safe;
    }
    // A canvas with a helper, and a "SafeArea" child when asked.
    UICanvasHelper* canvas(const char* name, bool withSafeArea) {
        world.input().beginFrame();  // the screen as the app has sampled it before its scene is built
        engine::World::BuildScope scope(world);
        engine::GameObject* c = world.createObject(name);
        c->addComponent<engine::Canvas>();
        if (withSafeArea) game::ui::stretched(c->transform(), "SafeArea");
        return c->addComponent<UICanvasHelper>();
    }
    // Only for canvases built with the child: on a plain one there is nothing to find.
    engine::RectTransform& safeAreaOf(UICanvasHelper* h) {
        return *h->transform().find("SafeArea")->gameObject().getComponent<engine::RectTransform>();
    }
    int orientationEvents = 0, resolutionEvents = 0;
};

TEST_F(CanvasHelperTest, TheSafeAreaChildIsAnchoredBeforeTheFirstFrame) {
    notch({0, 80, 1080, 2200});
    UICanvasHelper* h = canvas("Canvas", true);
    frames(1);
    EXPECT_NEAR(safeAreaOf(h).anchorMin.y, 0.033333f, 1e-5f);
    EXPECT_NEAR(safeAreaOf(h).anchorMax.y, 0.95f, 1e-6f);
    // Only the anchors are the helper's to set; the size offsets stay as the scene built them.
    EXPECT_EQ(safeAreaOf(h).sizeDelta, (engine::Vec2{0, 0})) << "offsets are the scene's";
}

TEST_F(CanvasHelperTest, ACanvasWithoutASafeAreaRegistersWatchesAndAnswersButMovesNothing) {
    notch({0, 80, 1080, 2200});
    UICanvasHelper* plain = canvas("Plain", false);
    UICanvasHelper* safe = canvas("Safe", true);
    frames(1);
    EXPECT_EQ(UICanvasHelper::helperCount(), 2u);
    // The canvas size is answered by the helper made first, even though it has no safe area.
    EXPECT_EQ(UICanvasHelper::GetCanvasSize(), plain->gameObject().getComponent<engine::Canvas>()->size());
    // The first helper with a safe area answers: 2200 of 2400 pixels high at scale 1.
    EXPECT_NEAR(UICanvasHelper::GetSafeAreaSize().y, 2200, 0.5f);
    // The plain canvas's helper watches: a new notch re-anchors the other canvas in that frame.
    notch({0, 0, 1080, 2300});
    frames(1);
    // The plain canvas was made first and so does the watching, yet the anchors that move belong
    // to the other one.
    EXPECT_NEAR(safeAreaOf(safe).anchorMax.y, 2300.0f / 2400.0f, 1e-6f);
    EXPECT_EQ(safeAreaOf(safe).anchorMin.y, 0);
}

TEST_F(CanvasHelperTest, TurningAPhoneRecordsLandscapeAndRaisesTheEventOnce) {
    notch({0, 0, 1080, 2400});
    UICanvasHelper* h = canvas("Canvas", true);
    // The frames before the turn take up the starting screen, so the single event counted below
    // comes from the turn.
    frames(2);
    EXPECT_FALSE(UICanvasHelper::isLandscape());
    // Size, orientation and safe area change together before one frame, as they would when a phone
    // is turned, so the helper never sees a half-turned screen.
    input.state.screenWidth = 2400;
    input.state.screenHeight = 1080;
    input.state.orientation = DeviceOrientation::LandscapeLeft;
    notch({132, 0, 2208, 1080});
    frames(1);
    EXPECT_TRUE(UICanvasHelper::isLandscape());
    EXPECT_EQ(orientationEvents, 1);
    EXPECT_FLOAT_EQ(safeAreaOf(h).anchorMin.x, 0.055f) << "re-anchored in the same frame";
    // Further frames with an unchanged screen must not raise the event again.
    frames(3);
    EXPECT_EQ(orientationEvents, 1);
    EXPECT_EQ(resolutionEvents, 0) << "a phone watches its orientation, not its resolution";
}

TEST_F(CanvasHelperTest, StartingInLandscapeReadsPortraitUntilTheFirstChange) {
    input.state.screenWidth = 2400;
    input.state.screenHeight = 1080;
    input.state.orientation = DeviceOrientation::LandscapeLeft;
    notch({0, 0, 2400, 1080});
    canvas("Canvas", true);
    frames(3);
    // The answer comes from a record that is written when a change is seen, not from the current
    // screen. Starting in landscape is no change, so the record keeps its first value.
    EXPECT_FALSE(UICanvasHelper::isLandscape());
    EXPECT_EQ(orientationEvents, 0);
}

// No safe area is set, so the helper watches the width and height. From 1280 x 720 to 720 x 1280
// and back is two changes, and each updates the landscape record from the wider side.
TEST_F(CanvasHelperTest, ADesktopWindowRaisesTheResolutionChangeAndLeavesTheAnchors) {
    input.state.screenWidth = 1280;
    input.state.screenHeight = 720;
    UICanvasHelper* h = canvas("Canvas", true);
    frames(1);
    safeAreaOf(h).anchorMax = {0.5f, 0.5f};  // moved by someone else; a resize must not touch it
    input.state.screenWidth = 720;
    input.state.screenHeight = 1280;
    frames(1);
    EXPECT_EQ(resolutionEvents, 1);
    EXPECT_FALSE(UICanvasHelper::isLandscape());
    EXPECT_EQ(safeAreaOf(h).anchorMax, (engine::Vec2{0.5f, 0.5f}));
    input.state.screenWidth = 1280;
    input.state.screenHeight = 720;
    frames(1);
    EXPECT_EQ(resolutionEvents, 2);
    EXPECT_TRUE(UICanvasHelper::isLandscape());
}

TEST_F(CanvasHelperTest, DestroyingTheWatcherHandsTheWatchingToTheNextHelper) {
    notch({0, 0, 1080, 2400});
    // The helper made first is the watcher. It has no safe area itself, so its removal costs no
    // anchors, only the watching.
    UICanvasHelper* first = canvas("First", false);
    UICanvasHelper* second = canvas("Second", true);
    frames(1);
    world.destroy(&first->gameObject());
    // The destruction takes effect within this frame, after which only the second helper is
    // registered.
    frames(1);
    EXPECT_EQ(UICanvasHelper::helperCount(), 1u);
    // Without a new watcher this change would go unnoticed and the anchor would stay at 0 instead
    // of moving to 100 / 2400.
    notch({0, 100, 1080, 2300});
    frames(1);
    EXPECT_NEAR(safeAreaOf(second).anchorMin.y, 100.0f / 2400.0f, 1e-6f) << "the second helper watches now";
}

// The game's canvas under a notch: every clickable element of the menu, the battle and each panel lies
// inside the safe area.
class NotchTest : public testing_support::UiSceneTest {
protected:
    // Measures each visible button in screen pixels against all four edges of the safe area.
    void expectButtonsInside(const std::string& what) {
        const engine::Rect safe = input.state.safeArea;
        std::vector<engine::Button*> buttons;
        find("Canvas")->getComponentsInChildren(buttons);
        int seen = 0;
        for (engine::Button* b : buttons) {
            // Inactive buttons are left out, so a hidden screen's buttons do not count for the one
            // shown.
            if (!b->gameObject().activeInHierarchy()) continue;
            const engine::Rect r = b->gameObject().getComponent<engine::RectTransform>()->screenRect();
            ++seen;
            // Half a pixel of slack on each side takes up the rounding of scaled positions.
            EXPECT_GE(r.x, safe.x - 0.5f) << what << ": " << b->gameObject().name;
            EXPECT_GE(r.y, safe.y - 0.5f) << what << ": " << b->gameObject().name;
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << what << ": " << b->gameObject().name;
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << what << ": " << b->gameObject().name;
        }
        // A screen on which no button was found must fail, not pass for lack of anything to check.
        EXPECT_GT(seen, 0) << what;
    }
    // The caller sets the screen and the safe area first, because start() builds the scene from
    // them. The two preferences describe a returning player with a chosen controller. The battle
    // comes last, since PLAY leaves the menu.
    void walkEveryScreen(const std::string& orientation) {
        prefs().setInt("SettingController", 1);
        prefs().setString("FIRSTTIME", "1");
        start();
        expectButtonsInside(orientation + " menu");
        for (auto p : {game::UIPrefabNames::Settings, game::UIPrefabNames::AboutUs, game::UIPrefabNames::Score,
                       game::UIPrefabNames::ChooseController}) {
            open(p);
            // The panel appears in a failure message by its number in the enum.
            expectButtonsInside(orientation + " panel " + std::to_string(static_cast<int>(p)));
        }
        menu().PLAY();
        frames(2);
        expectButtonsInside(orientation + " battle");
    }
};

TEST_F(NotchTest, PortraitWithANotchAndAHomeBar) {
    input.state.screenWidth = 1080;
    input.state.screenHeight = 2400;
    input.state.hasSafeArea = true;
    // The area reaches from 150 to 2250, which leaves 150 pixels free at the bottom and 150 at the
    // top.
    input.state.safeArea = {0, 150, 1080, 2100};
    walkEveryScreen("portrait");
}

TEST_F(NotchTest, LandscapeWithTheNotchOnTheLeft) {
    input.state.screenWidth = 2400;
    input.state.screenHeight = 1080;
    input.state.orientation = DeviceOrientation::LandscapeLeft;
    input.state.hasSafeArea = true;
    // Here the left side loses 140 pixels, the right side 80 (2400 - 2320) and the bottom 40,
    // while the top edge is free.
    input.state.safeArea = {140, 40, 2180, 1040};
    walkEveryScreen("landscape");
}

}  // namespace
