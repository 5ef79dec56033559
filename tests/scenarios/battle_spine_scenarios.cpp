// Whole runs of the real game through the automation script: menu, battle, loss, scores and back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;

// The intro plays 3 s; the battlefield is built at the end of the frame it ends in.
constexpr const char* kIntro = "wait 3.1\n";

// One row of the table below: a script for the game's automation console and what its output must
// hold. The checks on game state are the script's own expect lines, so the C++ side looks only at
// the exit code and at the printed text.
struct Scenario {
    const char* name;
    // Waits add up over the whole script, so each expect sits at a sum of the steps before it. In
    // ContinueAfterAWatchedVideo the player dies 2 s after the press, lies dead for 1 s and plays
    // 1 s more; secondsCount must then be between 2.9 and 3.1, not near 4, because the clock
    // stands still while ALIVE is false.
    std::string script;
    // Matched as a plain substring of standard output, so spacing, quotes and line breaks count.
    // The FloatToTime row shows the digits are cut and not rounded: 125.4317 s is 2 minutes, 5
    // seconds and 431.7 ms, and the text must say 2:05.431, where rounding would give 432.
    const char* outContains;  // empty: anything
};

// GoogleTest finds this through the namespace of Scenario when it prints a parameter. Without it a
// failing row would be shown as the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Holds no state of its own: each row gets its own runGame call, so rows can run alone or in any
// order.
class SpineScenario : public ::testing::TestWithParam<Scenario> {};

// Runs one row. A new scenario needs only a new table entry, as long as its script expresses its
// checks as expect lines or prints text that outContains can find.
TEST_P(SpineScenario, EveryExpectHolds) {
    const Scenario& s = GetParam();
    // The fixed seed gives a row the same random draws on each run. No prefs file is named here,
    // and the first row relies on such a run starting without scores: it expects prefs.LASTSCORE
    // to be null.
    auto r = runGame(s.script, {"--seed", "5"});
    // EXPECT and not ASSERT, so that the output check below still runs and reports when an expect
    // line in the script has failed.
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << r.out;
    // Only standard output is searched. A row that looks for a log message, such as
    // DestroyKingErr, therefore has to end its script with the log command, which prints the log
    // there.
    EXPECT_NE(r.out.find(s.outContains), std::string::npos) << r.out;
}

// Puts the wait for the intro in front, so the rest of a script starts in the menu, about 0.1 s
// after the 3 s clip has ended. Because it returns a std::string, a row can also add it to a
// literal, as the first row does to check the clip before the menu.
std::string intro(const std::string& rest) { return kIntro + rest; }

// Many waits bracket an event from both sides. In PlayToDeathAndBack the steps after the press sum
// to 7.8 s, where the camera has not settled, and 8.0 s, where it has; hence the scores beginning
// 0:08. SecondStartWhileSettling starts again at 5 s: at 9 s the camera must still be moving,
// though 8 s have passed since the first press, and it is settled 8.1 s after the second.
// ReplacedKingsRemovalOnlyLogs finishes at 2 s and looks at 13.2 s, just after the first king's
// removal was due. Changing one wait shifts all later checks of its row.
INSTANTIATE_TEST_SUITE_P(
    Table, SpineScenario,
    ::testing::Values(
        Scenario{"IntroThenFirstStart",
                 "expect VideoPlayer.isPlaying == true\n"
                 "expect VideoPlayer.renderMode == \"CameraNearPlane\"\n"
                 "wait 2.5\n"
                 "expect StartApp:StartApp.enabled == true\n" +
                     intro("expect prefs.FIRSTTIME == \"1\"\n"
                           "expect prefs.SettingController == 3\n"
                           "expect prefs.SettingQuality == 2\n"
                           "expect prefs.MusicSetting == \"1\"\n"
                           "expect prefs.SoundSetting == \"1\"\n"
                           "expect prefs.LASTSCORE == null\n"
                           "expect MenuManager.TOBATTLE == false\n"
                           "expect MenuManager.FirstTime == false\n"
                           "expect Canvas/SafeArea/MenuCanvas/PlayButton:Button.interactable == true\n"
                           "expect KingStartTransform/King:Animator.state == \"Idle\"\n"
                           "expect KingStartTransform/King:KingController.kingActive == false\n"),
                 ""},
        // The acceptance run: play, the king's events, the settled camera, death, the panel, back to the menu.
        Scenario{"PlayToDeathAndBack",
                 intro("click PlayButton\n"
                       "expect MenuManager.TOBATTLE == true\n"
                       "expect BattleCanvas/TimerText:Text.enabled == true\n"
                       "wait 0.3\n"
                       "expect KingStartTransform/King:KingController.kingActive == false\n"
                       "wait 0.2\n"
                       "expect KingStartTransform/King:KingController.kingActive == true\n"
                       "wait 0.9\n"
                       "expect MenuManager.CameraStartMoveForBattle == false\n"
                       "wait 0.2\n"
                       "expect MenuManager.CameraStartMoveForBattle == true\n"
                       "wait 4.9\n"
                       "expect MenuManager.SpawnEnemyForBattle == true\n"
                       "wait 1.3\n"
                       "expect BattleManager.CameraIsBattlePoint == false\n"
                       "wait 0.2\n"
                       "expect BattleManager.CameraIsBattlePoint == true\n"
                       "expect BattleCanvas/HealthBar:Slider.maxValue == 100\n"
                       "call PlayerHealth.DamagePlayer 60\n"
                       "expect PlayerHealth.CurrentHealth == 40\n"
                       "expect BattleCanvas/HealthBar:Slider.value == 40\n"
                       "call PlayerHealth.DamagePlayer 60\n"
                       "expect BattleManager.ALIVE == false\n"
                       "expect MenuManager.openPanels == [\"ScorePanel(Clone)\"]\n"
                       "expect ScorePanel/LastScoreTimeText:Text.text contains \"     0:08.\"\n"
                       "expect ScorePanel/HightScoreTimeText:Text.text contains \"     0:08.\"\n"
                       "expect ScorePanel/RewardVideoButton:Button.interactable == true\n"
                       "click ScorePanel/CloseButton\n"
                       "expect MenuManager.TOBATTLE == false\n"
                       "expect MenuManager.openPanels == []\n"
                       "expect Canvas/SafeArea/MenuCanvas/PlayButton:Button.interactable == true\n"
                       "expect prefs.LASTSCORE contains \"0:08.\"\n"
                       "expect prefs.HIGHSCORE contains \"0:08.\"\n"
                       "expect prefs.HIGHSCOREFL >= 8\n"
                       "expect BattleManager.secondsCount == 0\n"
                       "frames 1\n"
                       "expect KingStartTransform/King:Animator.state == \"Idle\"\n"),
                 ""},
        Scenario{"ContinueAfterAWatchedVideo",
                 intro("click PlayButton\n"
                       "wait 2\n"
                       "call PlayerHealth.DamagePlayer 100\n"
                       "expect BattleManager.ALIVE == false\n"
                       "expect MenuManager.TOBATTLE == true\n"
                       "wait 1\n"
                       "expect BattleManager.secondsCount < 2.05\n"
                       "call BattleManager.RewardVideoForGameContinues false\n"
                       "expect BattleManager.ALIVE == true\n"
                       "expect PlayerHealth.CurrentHealth == 100\n"
                       "expect BattleCanvas/HealthBar:Slider.value == 100\n"
                       "expect MenuManager.openPanels == []\n"
                       "wait 1\n"
                       "expect BattleManager.secondsCount > 2.9\n"
                       "expect BattleManager.secondsCount < 3.1\n"),
                 ""},
        // Regression: closing the panel after a failed video finished a second time and stored "0:00.000".
        Scenario{"CloseAfterAFailedVideoKeepsTheScore",
                 intro("click PlayButton\n"
                       "wait 4\n"
                       "call PlayerHealth.DamagePlayer 100\n"
                       "call BattleManager.GameFinish\n"
                       "expect prefs.LASTSCORE contains \"0:04.\"\n"
                       "expect MenuManager.openPanels == [\"ScorePanel(Clone)\"]\n"
                       // After a finish the close button takes the video button's place as the panel starts.
                       "frames 1\n"
                       "click ScorePanel/CloseButton\n"
                       "expect prefs.LASTSCORE contains \"0:04.\"\n"
                       "expect prefs.LASTSCORE != \"0:00.000\"\n"
                       "expect MenuManager.openPanels == []\n"),
                 ""},
        Scenario{"GameResetRecordsAndRestarts",
                 intro("click PlayButton\n"
                       "wait 4\n"
                       "call MenuManager.GAMERESET\n"
                       "expect prefs.LASTSCORE contains \"0:04.\"\n"
                       "expect MenuManager.TOBATTLE == true\n"
                       "expect MenuManager.openPanels == []\n"
                       "expect BattleManager.secondsCount == 0\n"
                       "expect BattleManager.CameraIsBattlePoint == false\n"
                       "wait 1\n"
                       "expect BattleManager.secondsCount > 0.9\n"
                       "expect KingStartTransform/King:Animator.state == \"Entrance\"\n"),
                 ""},
        Scenario{"SecondStartWhileSettling",
                 intro("click PlayButton\n"
                       "wait 5\n"
                       "call BattleManager.GameStart\n"
                       "wait 4\n"
                       "expect BattleManager.CameraIsBattlePoint == false\n"
                       "wait 4.1\n"
                       "expect BattleManager.CameraIsBattlePoint == true\n"),
                 ""},
        Scenario{"OrientationLayout",
                 intro("orientation LandscapeLeft\n"
                       "frames 1\n"
                       "expect BattleManager.deviceOrientationLandscape == true\n"
                       "expect Camera.fieldOfView == 54\n"
                       "expect Canvas:CanvasScaler.referenceResolution == [3840, 1080]\n"
                       "expect Canvas:CanvasScaler.matchWidthOrHeight == 0.8\n"
                       "orientation FaceUp\n"
                       "frames 2\n"
                       "expect BattleManager.deviceOrientationLandscape == true\n"
                       "expect Canvas:CanvasScaler.matchWidthOrHeight == 0.8\n"
                       "orientation LandscapeRight\n"
                       "click PlayButton\n"
                       "wait 2\n"
                       "expect Camera.fieldOfView == 33\n"
                       "orientation Portrait\n"
                       "frames 1\n"
                       "expect BattleManager.deviceOrientationLandscape == false\n"
                       "expect Camera.fieldOfView == 54\n"
                       "expect Canvas:CanvasScaler.referenceResolution == [1920, 1080]\n"
                       "expect Canvas:CanvasScaler.matchWidthOrHeight == 0.5\n"
                       "orientation Unknown\n"
                       "frames 2\n"
                       "expect BattleManager.deviceOrientationLandscape == false\n"
                       "expect Canvas:CanvasScaler.matchWidthOrHeight == 0.5\n"),
                 ""},
        Scenario{"DefaultRotationsAfterTheStart",
                 intro("click PlayButton\n"
                       "frames 1\n"
                       "expect CameraMove.defaultActive == false\n"
                       "expect CameraMove.targetRotationCamera == [359, 180, 0]\n"
                       "expect CameraMove.targetRotationBullet == [0, 180, 180]\n"
                       "expect BattleManager.startCameraRotation == [359, 180, 0]\n"),
                 ""},
        Scenario{"KingRemovedAfterThirteenSeconds",
                 intro("click PlayButton\n"
                       "wait 13.1\n"
                       "get KingStartTransform\n"
                       "log\n"),
                 "\"children\":[]"},
        Scenario{"ReplacedKingsRemovalOnlyLogs",
                 intro("click PlayButton\n"
                       "wait 2\n"
                       "call BattleManager.GameFinish\n"
                       "wait 11.2\n"
                       "log\n"
                       "expect KingStartTransform/King:Animator.state == \"Idle\"\n"),
                 "[info] DestroyKingErr"},
        Scenario{"FloatToTimeThroughTheConsole",
                 intro("call BattleManager.FloatToTime 125.4317 \"0:00.000\"\n"
                       "call BattleManager.FloatToTime 125.4317 \"#00:00\"\n"
                       "call BattleManager.FloatToTime 12 \"\"\n"),
                 "\"2:05.431\"\n\"02:05\"\n\"error\"\n"}),
    [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

// Two separate runs joined only by a prefs file: the first stores a score of about 3 s, the second
// has to find it at its start and show it in the panel opened from the menu.
TEST(SpineScenarioTest, ALaterStartKeepsSettingsAndShowsTheStoredScores) {
    // Declared before both runs so that the folder is there until the second one has finished
    // reading.
    testing_support::TempFolder tmp;
    const std::string prefs = tmp.file("prefs.sqlite3");
    // Death comes 3 s after the press and the close click leads back to the menu. The later checks
    // compare only the 0:03. part, which leaves the milliseconds open.
    auto first =
        runGame(intro("click PlayButton\nwait 3\ncall PlayerHealth.DamagePlayer 100\nclick ScorePanel/CloseButton\n"),
                {"--prefs", prefs});
    // Stops here on failure, since without a stored score the second run would only fail again for
    // a misleading reason.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // This script never presses play, so a time of 0:03. can only come from the file. The last
    // expect makes sure that closing a panel opened from the menu leaves the stored score as it
    // was.
    auto later = runGame(intro("expect prefs.FIRSTTIME == \"1\"\n"
                               "expect MenuManager.FirstTime == false\n"
                               "expect prefs.LASTSCORE contains \"0:03.\"\n"
                               "click ScoreButton\n"
                               "expect ScorePanel/LastScoreTimeText:Text.text contains \"     0:03.\"\n"
                               "expect ScorePanel/HightScoreTimeText:Text.text contains \"     0:03.\"\n"
                               // In the menu the close button takes the video button's place as the panel starts.
                               "frames 1\n"
                               "click ScorePanel/CloseButton\n"
                               "expect MenuManager.openPanels == []\n"
                               "expect prefs.LASTSCORE contains \"0:03.\"\n"),
                         {"--prefs", prefs});
    EXPECT_EQ(later.exitCode, 0) << later.err << later.out;
}

// Guards repeatability: anything that draws on the wall clock, addresses or an unseeded random
// source and reaches the printed state would make the two outputs differ.
TEST(SpineScenarioTest, TheSameSeedPrintsTheSameRunTwice) {
    // The prints are spread over the run: in battle after the camera has settled, right after the
    // death, and 14 s after the return to the menu. That last wait reaches past the first king's
    // removal, due 13 s after the press, so the delayed work left over from the battle is covered
    // too.
    const std::string script = intro(
        "click PlayButton\n"
        "wait 9\n"
        "get BattleManager\n"
        "get KingStartTransform/King\n"
        "get CameraHolder\n"
        "call PlayerHealth.DamagePlayer 100\n"
        "get prefs\n"
        "click ScorePanel/CloseButton\n"
        "wait 14\n"
        "get MenuManager\n"
        "log\n");
    // The value of the seed does not matter, only that both runs get the same one.
    auto a = runGame(script, {"--seed", "42"});
    auto b = runGame(script, {"--seed", "42"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // Compares the full text, so a difference in the last printed digit of a position is enough to
    // fail.
    EXPECT_EQ(a.out, b.out);
    // Two empty outputs would be equal as well; asking for at least 7 lines shows that the script
    // really printed its state.
    EXPECT_GT(a.lines().size(), 6u);
}

}  // namespace
