// Settling the language at start and filling the texts from the saved code.
#include "game/ui/language_manager.hpp"
#include "game/ui/ui_about_us.hpp"

#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

using engine::SystemLanguage;

// Pairs a device language with the code that languageCodeFor must return for it.
struct DeviceCase {
    SystemLanguage language;
    const char* code;
};

TEST(LanguageCodeForTest, EachDeviceLanguageSelectsItsCodeAndAnyOtherEnglish) {
    // The match is exact, not by family: Chinese gives "zh", while ChineseSimplified and
    // ChineseTraditional fall through to "en" like any language without texts of its own.
    const DeviceCase cases[] = {
        {SystemLanguage::Turkish, "tr"},   {SystemLanguage::Portuguese, "pt"},
        {SystemLanguage::Spanish, "es"},   {SystemLanguage::German, "de"},
        {SystemLanguage::Russian, "ru"},   {SystemLanguage::French, "fr"},
        {SystemLanguage::Italian, "it"},   {SystemLanguage::Japanese, "ja"},
        {SystemLanguage::Korean, "ko"},    {SystemLanguage::Chinese, "zh"},
        {SystemLanguage::ChineseSimplified, "en"}, {SystemLanguage::ChineseTraditional, "en"},
        {SystemLanguage::English, "en"},   {SystemLanguage::Polish, "en"},
        {SystemLanguage::Ukrainian, "en"}, {SystemLanguage::Unknown, "en"},
    };
    for (const DeviceCase& c : cases)
        EXPECT_EQ(game::languageCodeFor(c.language), c.code) << engine::languageName(c.language);
}

class LanguageManagerTest : public testing_support::UiSceneTest {
protected:
    // Instance is dereferenced without a check, so the tests call start() before they use lang().
    game::LanguageManager& lang() { return *game::LanguageManager::Instance; }
    // This reads the caption from the scene and not from the manager, so it shows that the text
    // reached the button as well as the field.
    std::string playCaption() { return textOf("Canvas/SafeArea/MenuCanvas/PlayButton/Text"); }
};

// No code is saved beforehand, so start() has to ask the device. The device language must
// therefore be set before start(), and the chosen code must be in the preferences afterwards.
TEST_F(LanguageManagerTest, AnEmptySavedCodeIsTakenFromTheDeviceAndSaved) {
    world.services().setSystemLanguage(SystemLanguage::Portuguese);
    start();
    EXPECT_EQ(prefs().getString("language"), "pt");
    EXPECT_EQ(playCaption(), "Jogar");
    EXPECT_EQ(lang().SettingsText, "Configurações");
}

TEST_F(LanguageManagerTest, ASavedCodeWinsOverTheDevice) {
    world.services().setSystemLanguage(SystemLanguage::Japanese);
    prefs().setString("language", "en");
    start();
    EXPECT_EQ(prefs().getString("language"), "en");
    EXPECT_EQ(playCaption(), "Play");
    EXPECT_EQ(lang().AboutUsHeaderText, "ABOUT US");
    EXPECT_EQ(lang().SiteLinkText, game::kStudioSiteUrl);
}

TEST_F(LanguageManagerTest, TheFirstCodeInTestOrderFoundInTheSavedValueWins) {
    // The saved value is searched for codes, not compared whole, and position in the string does
    // not matter: "en" comes first here, yet the result is Turkish.
    prefs().setString("language", "en-tr");  // holds "en" and "tr"; "tr" is tested first
    start();
    EXPECT_EQ(playCaption(), "Oyna");
}

TEST_F(LanguageManagerTest, ASavedValueWithNoCodeRefreshesOnlyTheOwnNames) {
    prefs().setString("language", "tr");
    start();
    // The stale value shows whether the field is written again. "xx" contains no known code, so
    // the Turkish texts stay in place while the own names are still filled in.
    lang().turkish = "stale";
    prefs().setString("language", "xx");
    lang().CheckLanguage();
    EXPECT_EQ(lang().SettingsText, "AYARLAR") << "texts keep the last language";
    EXPECT_EQ(playCaption(), "Oyna");
    EXPECT_EQ(lang().turkish, "Türkçe");
}

TEST_F(LanguageManagerTest, SwitchingFromTurkishToJapaneseChangesTheTextsNotTheOwnNames) {
    prefs().setString("language", "tr");
    start();
    EXPECT_EQ(lang().SettingsText, "AYARLAR");
    prefs().setString("language", "ja");
    // Saving a new code changes nothing by itself; the texts follow only when CheckLanguage reads
    // the preference again.
    lang().CheckLanguage();
    EXPECT_EQ(lang().SettingsText, "設定");
    EXPECT_EQ(playCaption(), "遊びます");
    EXPECT_EQ(lang().turkish, "Türkçe");
    EXPECT_EQ(lang().japanese, "日本の");
    EXPECT_EQ(lang().chinese, "中国");
}

TEST_F(LanguageManagerTest, PanelsBuiltElsewhereReadTheFieldsThroughTheHook) {
    prefs().setString("language", "de");
    start();
    // The hook is called on the next line, so an unset one has to stop the test here.
    ASSERT_TRUE(game::battleHooks().localisedText);
    // The hook looks a text up by the name of the manager's field, passed as a string, so renaming
    // a field also means changing the callers that spell it out.
    EXPECT_EQ(game::battleHooks().localisedText("LastScoreText"), "Letzte Punktzahl");
    open(game::UIPrefabNames::Score);
    EXPECT_EQ(textOf(panelPath("ScorePanel") + "/HightScoreText"), "Höchste Punktzahl");
}

}  // namespace
