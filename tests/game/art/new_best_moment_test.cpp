// The "new best" moment on the score panel: after a lost run that beat the stored best, and only then.
#include "game/art/new_best_moment.hpp"

#include <string>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/core/player_health.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "game/scenes/feel_extension.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// Loses a battle after a chosen time against a chosen stored best, then looks for the NewBest
// label on the score panel. There is no building constructor as in a plain battle test: start
// writes the best first and builds the scene afterwards, so each test must call start before
// loseAfter. The derived placement suite also sets the screen before start and compares the
// label's rectangle with the panel's.
class NewBestMomentTest : public testing_support::BattleSceneTest {
protected:
    // The best is stored twice, as display text and as seconds, and callers pass matching values:
    // "9:00.000" goes with 540.
    void start(std::string best, float bestSeconds) {
        prefs().setString(game::prefkeys::HIGHSCORE, best);
        prefs().setFloat(game::prefkeys::HIGHSCOREFL, bestSeconds);
        game::combat::registerCombat(world);
        game::registerFeel();
        buildAndSettle();
    }
    void loseAfter(float s) {
        press("PlayButton");
        seconds(s);
        // Far more damage than the player is meant to survive, so the run ends here whatever the
        // skeletons did; the frames after it give the score panel time to open.
        battle().Player->getComponent<game::PlayerHealth>()->DamagePlayer(10000);
        frames(3);
        ASSERT_NE(panel("ScorePanel"), nullptr) << "the loss opened no score panel";
    }
    // Null when no cheer is showing, which the negative tests rely on. Looked up afresh at each
    // call, so it stays valid after a panel has been destroyed.
    engine::GameObject* label() { return find("NewBest"); }
};

TEST_F(NewBestMomentTest, ALossThatBeatsTheBestCelebratesOverThePanel) {
    start("0:04.000", 4);
    loseAfter(6);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->transform().parent()->gameObject().name, "ScorePanel(Clone)");
    EXPECT_FALSE(label()->getComponent<engine::Text>()->text.empty());
}

// With 0 seconds stored, even a three-second run counts as a best.
TEST_F(NewBestMomentTest, TheFirstRunEverIsABest) {
    start("", 0);
    loseAfter(3);
    EXPECT_NE(label(), nullptr);
}

TEST_F(NewBestMomentTest, AShorterRunShowsNone) {
    start("9:00.000", 540);
    loseAfter(6);
    EXPECT_EQ(label(), nullptr);
}

// The run first earns a real cheer, 6 seconds against 1, so the later absence shows that a win
// already celebrated does not carry over to a panel opened from the menu.
TEST_F(NewBestMomentTest, TheScorePanelOpenedFromTheMenuNeverCelebrates) {
    start("0:01.000", 1);
    loseAfter(6);
    ASSERT_NE(label(), nullptr);
    // The label is a child of this panel and goes with it, so a label found later could only be a
    // new one.
    world.destroy(panel("ScorePanel"));  // closed, back to the menu
    battle().GameFinish();
    frames(2);
    menu().UICreatePrefabs(static_cast<int>(game::UIPrefabNames::Score));
    frames(2);
    ASSERT_NE(panel("ScorePanel"), nullptr);
    EXPECT_EQ(label(), nullptr);
}

// The cheer is read whole on every screen shape: inside the screen and off the panel (in landscape the
// panel reaches up to the timer, so there it stands under the panel).
struct Shape {
    int width, height;
    engine::DeviceOrientation orientation;
};
class NewBestPlacement : public NewBestMomentTest, public testing::WithParamInterface<Shape> {};

TEST_P(NewBestPlacement, StandsWhollyOnScreenAndOffThePanel) {
    // The screen is set before start so that the scene is built and laid out for this shape from
    // its first frame.
    input.state.screenWidth = GetParam().width;
    input.state.screenHeight = GetParam().height;
    input.state.orientation = GetParam().orientation;
    start("", 0);
    loseAfter(3);
    seconds(0.5f);  // past the pop
    ASSERT_NE(label(), nullptr);
    const engine::Rect cheer = label()->getComponent<engine::RectTransform>()->screenRect();
    const engine::Rect board = panel("ScorePanel")->getComponent<engine::RectTransform>()->screenRect();
    const auto w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    EXPECT_GE(cheer.x, 0);
    EXPECT_GE(cheer.y, 0);
    EXPECT_LE(cheer.x + cheer.width, w);
    EXPECT_LE(cheer.y + cheer.height, h);
    // Only vertical separation counts, and touching edges pass. For a panel at y 400 with height
    // 600, the cheer must start at 1000 or beyond, or end at 400 or before.
    const bool apart = cheer.y >= board.y + board.height || cheer.y + cheer.height <= board.y;
    EXPECT_TRUE(apart) << "cheer y " << cheer.y << "+" << cheer.height << ", panel y " << board.y << "+"
                       << board.height;
}

INSTANTIATE_TEST_SUITE_P(Shapes, NewBestPlacement,
                         testing::Values(Shape{1080, 1920, engine::DeviceOrientation::Portrait},
                                         Shape{1080, 2400, engine::DeviceOrientation::Portrait},
                                         Shape{1536, 2048, engine::DeviceOrientation::Portrait},
                                         Shape{1920, 1080, engine::DeviceOrientation::LandscapeLeft},
                                         Shape{2400, 1080, engine::DeviceOrientation::LandscapeLeft}),
                         [](const testing::TestParamInfo<Shape>& i) {
                             // Gives names such as 1080x1920. Test names must be unique and
                             // orientation is not part of them, so two shapes of equal size would
                             // clash.
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
