// The score panel: the two times, the video offer after a watched video, and closing.
#include "game/ui/ui_score.hpp"

#include "engine/ui/rect_transform.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

// The five spaces are there with or without a time; an empty string, meaning no stored time,
// becomes a dash.
TEST(ScoreSlotTest, FiveSpacesThenTheTimeOrADash) {
    EXPECT_EQ(game::scoreSlotText(""), "     -");
    EXPECT_EQ(game::scoreSlotText("2:05.431"), "     2:05.431");
}

class UIScoreTest : public testing_support::BattleSceneTest {
protected:
    // Both the extension and the text hook are shared by the whole process, so they are cleared
    // before the build; otherwise the result would depend on which tests ran earlier.
    void SetUp() override {
        // The panel on its own: without the interface's part an earlier game start in this process added.
        game::removeBattleSceneExtension("ui");
        game::battleHooks().localisedText = nullptr;
        buildAndSettle();
    }
    // Asks the menu for panel number 3 and runs one frame so that its texts and buttons are set
    // before the test reads them. The result can be null if no panel came up.
    engine::GameObject* open() {
        menu().UICreatePrefabs(3);
        frames(1);
        return panel("ScorePanel");
    }
    // Expects the child and its text to exist; a wrong name ends in a null access, not in a failed
    // expectation.
    std::string text(engine::GameObject* p, const char* child) {
        return p->transform().find(child)->gameObject().getComponent<engine::Text>()->text;
    }
    engine::Vec2 closePlace(engine::GameObject* p) {
        return p->transform().find("CloseButton")->gameObject().getComponent<engine::RectTransform>()->anchoredPosition;
    }
};

TEST_F(UIScoreTest, ShowsTheStoredTimes) {
    engine::GameObject* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p, "HightScoreTimeText"), "     -");
    EXPECT_EQ(text(p, "LastScoreTimeText"), "     -");
    // The times are stored while the first panel exists, then the panel is opened again, because
    // the stored values are read on opening.
    prefs().setString("HIGHSCORE", "3:10.250");
    prefs().setString("LASTSCORE", "0:42.007");
    p = open();
    EXPECT_EQ(text(p, "HightScoreTimeText"), "     3:10.250");
    EXPECT_EQ(text(p, "LastScoreTimeText"), "     0:42.007");
}

TEST_F(UIScoreTest, LabelsComeFromTheLocalisationWhenThereIsOne) {
    EXPECT_EQ(text(open(), "HightScoreText"), "HIGH SCORE");
    // Wrapping the field in angle brackets shows which key the panel passes: it is the name of the
    // label's own object.
    game::battleHooks().localisedText = [](std::string_view field) { return "<" + std::string(field) + ">"; };
    engine::GameObject* p = open();
    EXPECT_EQ(text(p, "ScoreHeaderText"), "<ScoreHeaderText>");
    EXPECT_EQ(text(p, "LastScoreText"), "<LastScoreText>");
}

// The video is offered only on a lost run that no video has continued yet; everywhere else the
// close button takes the video button's place.
struct OfferCase {
    const char* name;
    bool toBattle;
    bool alive;
    bool videoWatched;
    bool offered;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class VideoOfferTest : public UIScoreTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(VideoOfferTest, TheVideoButtonShowsOnlyOnALostRunNotYetContinued) {
    const OfferCase& c = GetParam();
    // All three flags are set before open(), since the panel picks its buttons as it opens.
    menu().TOBATTLE = c.toBattle;
    battle().ALIVE = c.alive;
    menu().RewardVideoShowed = c.videoWatched;
    engine::GameObject* p = open();
    EXPECT_EQ(p->transform().find("RewardVideoButton")->gameObject().activeSelf(), c.offered);
    // Checks both directions: the close button sits at {0, 20} when there is no offer, and must be
    // elsewhere when there is one.
    EXPECT_EQ(closePlace(p) == (engine::Vec2{0, 20}), !c.offered);
}

// The first row is the one combination with an offer. LostRunAlreadyContinued, AfterAFinish and
// FightingPlayerAlive each flip a single flag of it, so each proves one condition;
// MenuBeforeAnyBattle flips two.
INSTANTIATE_TEST_SUITE_P(Table, VideoOfferTest,
                         ::testing::Values(OfferCase{"LostRun", true, false, false, true},
                                           OfferCase{"LostRunAlreadyContinued", true, false, true, false},
                                           OfferCase{"AfterAFinish", false, false, false, false},
                                           OfferCase{"MenuBeforeAnyBattle", false, true, false, false},
                                           OfferCase{"FightingPlayerAlive", true, true, false, false}),
                         [](const ::testing::TestParamInfo<OfferCase>& i) { return std::string(i.param.name); });

TEST_F(UIScoreTest, CloseInTheMenuClosesThePanelAndRecordsNothing) {
    open();
    press("Canvas/SafeArea/Panels/ScorePanel(Clone)/CloseButton");
    frames(1);
    EXPECT_EQ(panel("ScorePanel"), nullptr);
    // find() tells a key that was not written from one holding an empty string.
    EXPECT_FALSE(prefs().find("LASTSCORE").has_value());
}

TEST_F(UIScoreTest, TheVideoButtonAsksTheMenuForAVideo) {
    int asked = 0;
    game::battleHooks().showAdReward = [&](game::MenuManager&) { ++asked; };
    // A lost run in battle, with no video watched, is what makes the button active and so able to
    // be pressed.
    menu().TOBATTLE = true;
    battle().ALIVE = false;
    open();
    press("Canvas/SafeArea/Panels/ScorePanel(Clone)/RewardVideoButton");
    EXPECT_EQ(asked, 1);
}

}  // namespace
