// The score panel: the two times, the video offer after a watched video, and closing.
#include "game/ui/ui_score.hpp"

#include "engine/ui/rect_transform.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

TEST(ScoreSlotTest, FiveSpacesThenTheTimeOrADash) {
    EXPECT_EQ(game::scoreSlotText(""), "     -");
    EXPECT_EQ(game::scoreSlotText("2:05.431"), "     2:05.431");
}

class UIScoreTest : public testing_support::BattleSceneTest {
protected:
    void SetUp() override {
        // The panel on its own: without the interface's part an earlier game start in this process added.
        game::removeBattleSceneExtension("ui");
        game::battleHooks().localisedText = nullptr;
        buildAndSettle();
    }
    engine::GameObject* open() {
        menu().UICreatePrefabs(3);
        frames(1);
        return panel("ScorePanel");
    }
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
    prefs().setString("HIGHSCORE", "3:10.250");
    prefs().setString("LASTSCORE", "0:42.007");
    p = open();
    EXPECT_EQ(text(p, "HightScoreTimeText"), "     3:10.250");
    EXPECT_EQ(text(p, "LastScoreTimeText"), "     0:42.007");
}

TEST_F(UIScoreTest, LabelsComeFromTheLocalisationWhenThereIsOne) {
    EXPECT_EQ(text(open(), "HightScoreText"), "HIGH SCORE");
    game::battleHooks().localisedText = [](std::string_view field) { return "<" + std::string(field) + ">"; };
    engine::GameObject* p = open();
    EXPECT_EQ(text(p, "ScoreHeaderText"), "<ScoreHeaderText>");
    EXPECT_EQ(text(p, "LastScoreText"), "<LastScoreText>");
}

TEST_F(UIScoreTest, AfterAWatchedVideoTheCloseButtonTakesTheVideoButtonsPlace) {
    engine::GameObject* p = open();
    EXPECT_TRUE(p->transform().find("RewardVideoButton")->gameObject().activeSelf());
    EXPECT_NE(closePlace(p), (engine::Vec2{0, 20}));
    menu().RewardVideoShowed = true;
    p = open();
    EXPECT_FALSE(p->transform().find("RewardVideoButton")->gameObject().activeSelf());
    EXPECT_EQ(closePlace(p), (engine::Vec2{0, 20}));
}

TEST_F(UIScoreTest, CloseInTheMenuClosesThePanelAndRecordsNothing) {
    open();
    press("Canvas/SafeArea/Panels/ScorePanel(Clone)/CloseButton");
    frames(1);
    EXPECT_EQ(panel("ScorePanel"), nullptr);
    EXPECT_FALSE(prefs().find("LASTSCORE").has_value());
}

TEST_F(UIScoreTest, TheVideoButtonAsksTheMenuForAVideo) {
    int asked = 0;
    game::battleHooks().showAdReward = [&](game::MenuManager&) { ++asked; };
    open();
    press("Canvas/SafeArea/Panels/ScorePanel(Clone)/RewardVideoButton");
    EXPECT_EQ(asked, 1);
}

}  // namespace
