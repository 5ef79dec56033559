// The settings panel: the working copies, save and exit with their rules per setting, the language list,
// quality and controller applied at once, the button size, restart and the battle's pause.
#include "game/ui/setting_manager.hpp"

#include "engine/time/time.hpp"
#include "game/ui/battle_button_size.hpp"
#include "game/ui/language_manager.hpp"
#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

TEST(ToggleIsOnTest, OnWhenTheStoredStringContainsAOne) {
    // The cases separate "contains a 1" from "equals 1": "10" and "x1" are on, while "true" is off
    // because it has no such character.
    struct Case {
        const char* stored;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"10", true}, {"x1", true}, {"", false}, {"true", false}};
    for (const Case& c : cases) EXPECT_EQ(game::toggleIsOn(c.stored), c.on) << "'" << c.stored << "'";
}

// Starts the menu in English and drives the panel through its buttons. The tests follow a setting
// through two preference keys: the working copy, with TEMPORARY in its name, which the panel
// changes, and the saved key, which Save writes and Exit goes back to.
class SettingManagerTest : public testing_support::UiSceneTest {
protected:
    void SetUp() override {
        prefs().setString("language", "en");
        start();
    }
    // The reference is to the panel opened by this call. Save and Exit close that panel and the
    // next frame removes it, so call this again afterwards instead of keeping the reference.
    game::SettingManager& panel() {
        open(game::UIPrefabNames::Settings);
        return *game::SettingManager::Instance;
    }
    // Turns a path inside the panel into a full scene path; click and selection go through it.
    std::string at(const std::string& child) { return panelPath("SettingsPanel") + "/" + child; }
    void click(const std::string& child) { press(at(child)); }
    std::string selection(const std::string& child) { return spriteOf(at(child)); }
    // Names of the sprites that a chosen and an unchosen option show.
    static constexpr const char* kOn = "OptionSelected";
    static constexpr const char* kOff = "OptionUnselected";
};

TEST_F(SettingManagerTest, FirstOpeningShowsBothTogglesOnAndWritesTheirCopies) {
    // The copy must be empty beforehand, otherwise the "1" found below would not prove that
    // opening the panel wrote it.
    ASSERT_EQ(prefs().getString("SettingTEMPORARYMusic"), "");
    panel();
    EXPECT_EQ(prefs().getString("SettingTEMPORARYMusic"), "1");
    EXPECT_EQ(prefs().getString("SettingTEMPORARYSound"), "1");
    EXPECT_EQ(selection("SoundSection/MusicButton"), kOn);
    EXPECT_EQ(selection("SoundSection/SoundButton"), kOn);
}

TEST_F(SettingManagerTest, TogglesFlipOnlyTheirCopyUntilSaved) {
    panel();
    click("SoundSection/SoundButton");
    EXPECT_EQ(prefs().getString("SettingTEMPORARYSound"), "0");
    EXPECT_EQ(selection("SoundSection/SoundButton"), kOff);
    EXPECT_EQ(prefs().getString("SoundSetting"), "1") << "heard only after the save";
    // The second press takes the sound back to "1", so the save below carries one setting that
    // ended where it began and one, the music, that really changed.
    click("SoundSection/SoundButton");
    click("SoundSection/MusicButton");
    int checks = 0;
    // The check runs inside the hook because the order matters: Save must write the saved keys
    // before it calls the audio, which would otherwise read the old value.
    game::battleHooks().checkSoundSystem = [&] {
        ++checks;
        EXPECT_EQ(prefs().getString("MusicSetting"), "0") << "the audio reads the saved keys";
    };
    click("SaveButton");
    EXPECT_EQ(prefs().getString("SoundSetting"), "1") << "toggled twice: the earlier value";
    EXPECT_EQ(prefs().getString("MusicSetting"), "0");
    // One save calls the audio once, although two toggles were used.
    EXPECT_EQ(checks, 1);
    // The closed panel is gone only after a frame has run.
    frames(1);
    EXPECT_EQ(find(panelPath("SettingsPanel")), nullptr);
}

TEST_F(SettingManagerTest, ExitThrowsTheTogglesAway) {
    panel();
    click("SoundSection/MusicButton");
    click("ExitButton");
    // Exit writes the saved value over the copy, so the "0" from the press is not left for the
    // next opening.
    EXPECT_EQ(prefs().getString("SettingTEMPORARYMusic"), "1");
    EXPECT_EQ(prefs().getString("MusicSetting"), "1");
    frames(1);
    panel();
    // Read from a newly built panel, which shows that the copy was really put back and not only
    // the old button.
    EXPECT_EQ(selection("SoundSection/MusicButton"), kOn);
}

TEST_F(SettingManagerTest, TheLanguageChangesOnlyWhenSaved) {
    game::SettingManager& s = panel();
    click("LanguageSection/LanguageButton");
    // An assertion, since the steps below press buttons inside this list.
    ASSERT_TRUE(find(at("LanguagePanel")));
    EXPECT_EQ(textOf(at("LanguagePanel/Language_ko/Name")), "한국의");
    click("LanguagePanel/Language_de");
    EXPECT_FALSE(find(at("LanguagePanel"))) << "a choice closes the list";
    EXPECT_EQ(prefs().getString("SettingTEMPORARYLanguage"), "de");
    EXPECT_EQ(s.SettingsText->text, "SETTINGS") << "the texts follow the saved code";
    EXPECT_EQ(textOf(at("LanguageSection/LanguageButton/Text")), "English");

    // Exit fills the language copy from the saved code. That is why the save after the next
    // opening keeps "en" and does not bring back "de".
    click("ExitButton");
    EXPECT_EQ(prefs().getString("language"), "en");
    EXPECT_EQ(prefs().getString("SettingTEMPORARYLanguage"), "en");
    frames(1);
    panel();
    click("SaveButton");
    EXPECT_EQ(prefs().getString("language"), "en") << "a later save does not apply the thrown-away choice";

    frames(1);
    panel().SelectLanguage("de");  // a new panel: the first one went with its close
    click("SaveButton");
    // Read before any frame runs: the save itself changes the texts already on the screen.
    EXPECT_EQ(textOf("Canvas/SafeArea/MenuCanvas/PlayButton/Text"), "Spielen") << "at once";
    frames(1);
    panel();
    EXPECT_EQ(textOf(at("SettingsText")), "Optionen");
    EXPECT_EQ(textOf(at("LanguageSection/LanguageButton/Text")), "Deutsch");
    // A panel that was not open during the save has to come up in the new language as well.
    open(game::UIPrefabNames::Score);
    EXPECT_EQ(textOf(panelPath("ScorePanel") + "/ScoreHeaderText"), "Punktzahl");
}

// Save stores the language copy as it stands. Here nothing has filled it, so "en" is replaced by
// an empty code; in the test above an earlier Exit had put "en" into it. The captions on the
// screen stay English, because the empty code does not bring in other texts.
TEST_F(SettingManagerTest, SavingBeforeAnyLanguageWasChosenStoresAnEmptyCodeAndKeepsTheTexts) {
    panel();
    click("SaveButton");
    EXPECT_EQ(prefs().getString("language"), "");
    EXPECT_EQ(textOf("Canvas/SafeArea/MenuCanvas/PlayButton/Text"), "Play");
    EXPECT_EQ(game::LanguageManager::Instance->english, "English");
}

TEST_F(SettingManagerTest, TheLanguageListClosesWithoutAChoice) {
    panel();
    click("LanguageSection/LanguageButton");
    click("LanguagePanel/CloseLanguagesButton");
    EXPECT_FALSE(find(at("LanguagePanel")));
    // Closing the list writes nothing, so the copy is still empty as it was before the list was
    // opened.
    EXPECT_EQ(prefs().getString("SettingTEMPORARYLanguage"), "");
}

// The buttons stand for fixed levels: Low is 1, Medium 2 and High 5. A press sets the engine's
// level and the copy together, and only the saved key waits for Save.
TEST_F(SettingManagerTest, QualityAppliesAtOnceAndExitReappliesTheSavedLevel) {
    game::SettingManager& s = panel();
    EXPECT_EQ(selection("QualitySection/MediumButton"), kOn) << "the first start's level 2";
    click("QualitySection/HighButton");
    EXPECT_EQ(world.services().qualityLevel(), 5);
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYQuality"), 5);
    EXPECT_EQ(selection("QualitySection/HighButton"), kOn);
    EXPECT_EQ(selection("QualitySection/MediumButton"), kOff);
    s.SetQualitySetting(3);  // no button of its own: applied and stored, the selection stays
    EXPECT_EQ(world.services().qualityLevel(), 3);
    // Level 3 falls between the buttons, so the last one pressed stays marked although the engine
    // runs at another level.
    EXPECT_EQ(selection("QualitySection/HighButton"), kOn);
    click("ExitButton");
    // From 3 back to the saved 2: Exit has to set the engine again, because the level was changed
    // without a save.
    EXPECT_EQ(world.services().qualityLevel(), 2);
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYQuality"), 2);
    EXPECT_EQ(prefs().getInt("SettingQuality"), 2);

    frames(1);
    panel();
    click("QualitySection/LowButton");
    click("SaveButton");
    EXPECT_EQ(prefs().getInt("SettingQuality"), 1);
    EXPECT_EQ(world.services().qualityLevel(), 1);
}

TEST_F(SettingManagerTest, TheControllerSwitchesAtOnceAndExitGoesBackToTheSavedOne) {
    // Controller 0 is the swipe and 1 the joystick. The value is saved before the panel opens, so
    // the panel starts from a known choice.
    prefs().setInt("SettingController", 0);
    panel();
    EXPECT_EQ(selection("ControllerSection/SwipeButton"), kOn);
    click("ControllerSection/JoystickButton");
    // The menu's flag and both control objects change with the press, before any save, and exactly
    // one of the two controls is active.
    EXPECT_FALSE(menu().SwipeActive);
    EXPECT_TRUE(menu().JoystickControl->activeSelf());
    EXPECT_FALSE(menu().SwipeControl->activeSelf());
    EXPECT_EQ(selection("ControllerSection/JoystickButton"), kOn);
    EXPECT_EQ(selection("ControllerSection/SwipeButton"), kOff);
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 1);
    click("ExitButton");
    EXPECT_TRUE(menu().SwipeActive);
    EXPECT_TRUE(menu().SwipeControl->activeSelf());
    EXPECT_FALSE(menu().JoystickControl->activeSelf());
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 0);

    frames(1);
    game::SettingManager& s = panel();
    // A number that belongs to neither control reaches the copy but leaves the swipe active.
    s.SetController(7);  // stored, nothing else
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 7);
    EXPECT_TRUE(menu().SwipeActive);
    click("ControllerSection/JoystickButton");
    click("SaveButton");
    // Save takes the copy as the last press left it, so the 1 replaces the earlier 7.
    EXPECT_EQ(prefs().getInt("SettingController"), 1);
}

TEST_F(SettingManagerTest, TheButtonSizeScalesTheBattleButtonsAndIsStoredOnExit) {
    game::SettingManager& s = panel();
    engine::Slider& slider = *s.ButtonSizeSider;
    EXPECT_FLOAT_EQ(slider.value(), game::kDefaultButtonSize);
    engine::Transform& bullet = battle().BulletButton->transform();
    // Measured while the slider stands at the default size, so the sums below start from the
    // default's scale.
    const float before = bullet.localScale().x;
    slider.setValue(1);
    EXPECT_FLOAT_EQ(prefs().getFloat("SettingTEMPORARYButtonSize"), 1);
    // The size moves the scale by a difference and does not replace it: the new size's scale is
    // added to the one measured and the default's taken off, so a scale of the button's own is
    // kept.
    EXPECT_NEAR(bullet.localScale().x, before + game::buttonScaleFor(1) - game::buttonScaleFor(game::kDefaultButtonSize), 1e-5f);
    slider.setValueWithoutNotify(0.25f);  // moved without the event: exit still stores what it shows
    click("ExitButton");
    EXPECT_FLOAT_EQ(prefs().getFloat("SettingTEMPORARYButtonSize"), 0.25f);
    // The 1 here takes the place of buttonScaleFor(kDefaultButtonSize) in the sum above, so a new
    // default with another scale means changing this line too.
    EXPECT_NEAR(bullet.localScale().x, before + game::buttonScaleFor(0.25f) - 1, 1e-5f);
    frames(1);
    EXPECT_FLOAT_EQ(panel().ButtonSizeSider->value(), 0.25f) << "the slider shows the stored size";
}

TEST_F(SettingManagerTest, ClosingThePauseDuringASlowTimeKeepsTheSlowTime) {
    menu().PLAY();
    frames(1);
    // The skill's state is set by hand: a rate of 2 goes with a time scale of 0.5, so closing the
    // pause must give 0.5 and not 1.
    battle().slowTimeSkillActive = true;
    battle().slowTimeRateSkill = 2;
    engine::Time::setTimeScale(0.5f);
    battle().UIOptionsOpen();
    frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    click("SaveButton");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // With the skill over and the rate back at 1, the same pause has to end at full speed. This
    // time it closes through Exit, so both ways out are covered.
    battle().slowTimeSkillActive = false;
    battle().slowTimeRateSkill = 1;
    battle().UIOptionsOpen();
    frames(1);
    click("ExitButton");
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(SettingManagerTest, RestartShowsOnlyInABattle) {
    panel();
    EXPECT_FALSE(find(at("RestartButton")));
    menu().PLAY();
    frames(1);
    // The panel is opened anew, since the first one was built outside a battle.
    panel();
    EXPECT_TRUE(find(at("RestartButton")));
}

TEST_F(SettingManagerTest, OptionsInABattlePauseUntilSaveOrExitAndRestartStartsANewBattle) {
    prefs().setInt("SettingController", 0);
    menu().PLAY();
    // Lets the battle clock run, so that the value frozen below differs from that of a fresh
    // battle.
    seconds(2);
    battle().UIOptionsOpen();
    frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const float frozen = battle().survivalSeconds();
    frames(30);
    // Compared exactly: at a time scale of 0 the thirty frames must add nothing at all.
    EXPECT_EQ(battle().survivalSeconds(), frozen);
    click("ExitButton");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    seconds(1);
    // One second passes after the pause; asking for 0.9 leaves room for the length of a frame.
    EXPECT_GT(battle().survivalSeconds(), frozen + 0.9f);

    battle().UIOptionsOpen();
    frames(1);
    click("SaveButton");
    EXPECT_EQ(engine::Time::timeScale(), 1);

    battle().UIOptionsOpen();
    frames(1);
    click("RestartButton");
    frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(menu().TOBATTLE);
    EXPECT_TRUE(battle().ALIVE);
    // The old battle had run for about three seconds, so a value below 0.1 can come only from a
    // clock that started again.
    EXPECT_LT(battle().survivalSeconds(), 0.1f) << "a new battle";
    EXPECT_EQ(find(panelPath("SettingsPanel")), nullptr);
    EXPECT_EQ(find(panelPath("ScorePanel")), nullptr) << "the new battle closes the finished one's score";
}

}  // namespace
