// Whole runs of the real game through the automation script: the first start's controller choice, the
// settings panel from the menu and from a paused battle, the about and score panels, and a notch.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;

// The intro plays 3 s; the battlefield is built at the end of the frame it ends in.
const std::string kIntro = "wait 3.1\n";

// One row of the table: a script played after the intro, extra command line flags, and a text that
// the output must contain.
struct Scenario {
    const char* name;
    // Steps run in order and build on each other, so a step put in the middle can change what
    // later expects see. The rows that go on to use the menu answer or close the controller choice
    // first, because it is open at a first start.
    std::string script;
    // Added behind the flags that the test body gives to each row.
    std::vector<std::string> flags;
    const char* outContains;  // empty: anything
};

// Keeps failure messages to the row's name; GoogleTest would otherwise dump the struct's bytes, as
// it has no printer for it.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class UiScenario : public ::testing::TestWithParam<Scenario> {};

// Plays one row and checks two things: the exit code, which stands for all the expects in the
// script, and the output, for what the script prints but does not compare.
TEST_P(UiScenario, EveryExpectHolds) {
    const Scenario& s = GetParam();
    // The language is fixed because rows compare English texts such as "Play" and expect
    // prefs.language to be "en" before anything else is saved. Without it the result would depend
    // on the machine.
    std::vector<std::string> flags{"--seed", "3", "--system-language", "English"};
    flags.insert(flags.end(), s.flags.begin(), s.flags.end());
    auto r = runGame(kIntro + s.script, flags);
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << r.out;
    // An empty outContains is found at position 0, so rows that do not look at the output pass
    // here without a special case.
    EXPECT_NE(r.out.find(s.outContains), std::string::npos) << r.out;
}

// Settings go to the SettingTEMPORARY keys first: Save copies them to the lasting keys, while Exit
// drops them, so quality stays 5 after a press on LowButton. Button size differs: it survives
// Exit. In the battle row 2 s are played, 3 s pass in the pause and 1 s follows, so secondsCount
// stays under 2.1, then passes 2.9, and the restart stores a last score of 0:03. In the notch row
// the anchors are shares of the 1920 px height: 150 / 1920 = 0.078125, (150 + 1620) / 1920 =
// 0.921875, and after the change 100 / 1920 = 0.052083.
INSTANTIATE_TEST_SUITE_P(
    Table, UiScenario,
    ::testing::Values(
        Scenario{"FirstStartChoiceThenSettingsFromTheMenu",
                 "expect MenuManager.openPanels == [\"ChooseControllerPanel(Clone)\"]\n"
                 "expect ChooseControllerPanel/ChooseYourControllerText:Text.text == \"Choose your controller\"\n"
                 "click ChooseControllerPanel/JoystickButton\n"
                 "expect prefs.SettingController == 1\n"
                 "expect MenuManager.SwipeActive == false\n"
                 "expect MenuManager.openPanels == []\n"
                 "click MenuCanvas/SettingsButton\n"
                 "expect MenuManager.openPanels == [\"SettingsPanel(Clone)\"]\n"
                 "expect SettingsPanel/ControllerSection/JoystickButton:Image.sprite == \"OptionSelected\"\n"
                 "click SettingsPanel/SoundSection/MusicButton\n"
                 "click SettingsPanel/SoundSection/SoundButton\n"
                 "click SettingsPanel/QualitySection/HighButton\n"
                 "expect prefs.SettingTEMPORARYQuality == 5\n"
                 "click SettingsPanel/ControllerSection/SwipeButton\n"
                 "expect MenuManager.SwipeActive == true\n"
                 "click SettingsPanel/LanguageSection/LanguageButton\n"
                 "click SettingsPanel/LanguagePanel/Language_ja\n"
                 "expect prefs.SettingTEMPORARYLanguage == \"ja\"\n"
                 "expect MenuCanvas/PlayButton/Text:Text.text == \"Play\"\n"
                 "click SettingsPanel/SaveButton\n"
                 "expect MenuManager.openPanels == []\n"
                 "expect prefs.MusicSetting == \"0\"\n"
                 "expect prefs.SoundSetting == \"0\"\n"
                 "expect prefs.SettingQuality == 5\n"
                 "expect prefs.SettingController == 0\n"
                 "expect prefs.language == \"ja\"\n"
                 "expect MenuCanvas/PlayButton/Text:Text.text == \"遊びます\"\n"
                 "click MenuCanvas/SettingsButton\n"
                 "expect SettingsPanel/SettingsText:Text.text == \"設定\"\n"
                 "expect SettingsPanel/LanguageSection/LanguageButton/Text:Text.text == \"日本の\"\n"
                 "click SettingsPanel/QualitySection/LowButton\n"
                 "click SettingsPanel/ExitButton\n"
                 "expect prefs.SettingQuality == 5\n"
                 "expect prefs.SettingTEMPORARYQuality == 5\n",
                 {},
                 ""},
        Scenario{"AboutAndScorePanelsInTheSavedLanguage",
                 "click ChooseControllerPanel/CloseButton\n"
                 "expect prefs.SettingController == 3\n"
                 "click MenuCanvas/SettingsButton\n"
                 "call SettingManager.SelectLanguage ko\n"
                 "click SettingsPanel/ExitButton\n"
                 "expect prefs.language == \"en\"\n"
                 "click MenuCanvas/AboutButton\n"
                 "expect AboutUsPanel/AboutUsHeaderText:Text.text == \"ABOUT US\"\n"
                 "frames 1\n"
                 "expect DancePivotParent/DancingFigure:Animator.state == \"HipHop\"\n"
                 "click AboutUsPanel/SiteLinkButton\n"
                 "click AboutUsPanel/PrivacyPolicyButton\n"
                 "log\n"
                 "click AboutUsPanel/CloseButton\n"
                 "expect MenuManager.openPanels == []\n"
                 "click MenuCanvas/ScoreButton\n"
                 "expect ScorePanel/ScoreHeaderText:Text.text == \"SCORE\"\n"
                 "expect ScorePanel/LastScoreTimeText:Text.text == \"     -\"\n"
                 "frames 1\n"  // in the menu the close button takes the video button's place as the panel starts
                 "click ScorePanel/CloseButton\n"
                 "expect MenuManager.openPanels == []\n",
                 {},
                 "open url https://bonesiege.games/privacy"},
        // Pause, change, save, resume: the battle's options button freezes the run until the panel closes.
        Scenario{"SettingsFromTheBattle",
                 "click ChooseControllerPanel/SwipeButton\n"
                 "click PlayButton\n"
                 "wait 2\n"
                 "click BattleCanvas/OptionsButton\n"
                 "expect time.timeScale == 0\n"
                 "expect MenuManager.openPanels == [\"SettingsPanel(Clone)\"]\n"
                 "expect SettingsPanel/RestartButton:Button.interactable == true\n"
                 "wait 3\n"
                 "expect BattleManager.secondsCount < 2.1\n"
                 "click SettingsPanel/ControllerSection/JoystickButton\n"
                 "expect MenuManager.SwipeActive == false\n"
                 "expect BattleCanvas/JoystickControl:RectTransform.enabled == true\n"
                 "expect Gun/AimTarget:MeshRenderer.enabled == true\n"
                 "click SettingsPanel/SaveButton\n"
                 "expect time.timeScale == 1\n"
                 "expect prefs.SettingController == 1\n"
                 "wait 1\n"
                 "expect BattleManager.secondsCount > 2.9\n"
                 "click BattleCanvas/OptionsButton\n"
                 "click SettingsPanel/ControllerSection/SwipeButton\n"
                 // The slider, dragged from its middle to past its right end (the panel's place on a
                 // 1080 x 1920 screen).
                 "swipe 540 595 1000 595 0.2\n"
                 "expect prefs.SettingTEMPORARYButtonSize == 1\n"
                 "click SettingsPanel/ExitButton\n"
                 "expect time.timeScale == 1\n"
                 "expect MenuManager.SwipeActive == false\n"
                 "expect prefs.SettingTEMPORARYButtonSize == 1\n"
                 "expect BattleCanvas:BattleButtonSize.appliedScale > 1.19\n"
                 "click BattleCanvas/OptionsButton\n"
                 "click SettingsPanel/RestartButton\n"
                 "expect time.timeScale == 1\n"
                 "expect MenuManager.TOBATTLE == true\n"
                 "expect BattleManager.secondsCount < 0.1\n"
                 "expect prefs.LASTSCORE contains \"0:03.\"\n"
                 "expect MenuManager.openPanels == []\n",
                 {},
                 ""},
        Scenario{"ANotchKeepsTheMenuInsideTheSafeArea",
                 "expect Canvas/SafeArea:RectTransform.anchorMin == [0, 0.078125]\n"
                 "expect Canvas/SafeArea:RectTransform.anchorMax == [1, 0.921875]\n"
                 "safearea 0 100 1080 1720\n"
                 "frames 1\n"
                 "expect Canvas/SafeArea:RectTransform.anchorMin == [0, 0.052083332]\n",
                 {"--screen", "1080x1920", "--safearea", "0,150,1080,1620"},
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// These runs go through runGameArgs with the bare flags, since the refusal has to come from
// reading the command line, before any script could play.
TEST(UiScenarioFlags, ABadSafeAreaIsRefusedWithTheFormItWants) {
    // In turn: a number too few, a height of zero, a value that is not a number, and a number too
    // many.
    for (const char* bad : {"0,0,100", "0,0,100,0", "a,0,100,100", "0,0,100,100,5"}) {
        // One headless frame bounds the run: if a bad value were ever accepted, the game would end
        // by itself and the test would fail on the exit code instead of hanging.
        auto r = testing_support::runGameArgs({"--headless", "--frames", "1", "--safearea", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        // The text is searched for within the error output, so the message may go on after the
        // form it names.
        EXPECT_NE(r.err.find("--safearea needs X,Y,W,H"), std::string::npos) << bad << ": " << r.err;
    }
}

}  // namespace
