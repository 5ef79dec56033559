// The battle's own words in the player's language: the wave counter, the banner with the wave's name,
// and the new-best cheer.
#include <gtest/gtest.h>

#include "engine/render/font_library.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/canvas.hpp"
#include "game/art/battle_hud.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/core/player_health.hpp"
#include "game/core/pref_keys.hpp"
#include "game/enemies/spawn_manager.hpp"
#include "game/scenes/feel_extension.hpp"
#include "game/ui/language_manager.hpp"
#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

struct CaptionCase {
    const char* pattern;
    int wave;
    const char* caption;
};

TEST(WaveCaption, TheNumberTakesThePlaceThePatternGivesIt) {
    const CaptionCase cases[] = {
        {"WAVE {n}", 3, "WAVE 3"},  {"第{n}波", 12, "第12波"}, {"{n}", 7, "7"},
        {"Welle", 2, "Welle 2"},    // a pattern without the number's place gets it after a space
    };
    for (const CaptionCase& c : cases) EXPECT_EQ(game::art::waveCaption(c.pattern, c.wave), c.caption) << c.pattern;
}

class LocalisedHudTest : public testing_support::UiSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    LocalisedHudTest() {
        game::combat::registerCombat(world);
        game::registerFeel();
    }
    std::string cell(const char* field, const std::string& code) {
        return table()->row(field)->cells[static_cast<size_t>(table()->column(code))];
    }
    // The table's own cell for the wave the wave table calls `english` ("" when it has no row).
    std::string waveNameCell(const std::string& english, const std::string& code) {
        const size_t en = static_cast<size_t>(table()->column("en"));
        for (const auto& w : table()->waveNames)
            if (w.cells[en] == english) return w.cells[static_cast<size_t>(table()->column(code))];
        return {};
    }
    // Plays until the first wave has come and its banner is up.
    void untilTheFirstWave() {
        press("PlayButton");
        auto* hud = find("BattleHud")->getComponent<game::art::BattleHud>();
        for (int i = 0; i < 60 * 15 && hud->waves() == 0; ++i) frames(1);
        ASSERT_EQ(hud->waves(), 1);
        frames(1);
    }
};

TEST_P(LocalisedHudTest, TheWaveCounterTheBannerAndTheCheerSpeakTheSavedLanguage) {
    prefs().setString(game::prefkeys::language, GetParam());
    start();
    untilTheFirstWave();
    const std::string wave1 = game::art::waveCaption(cell("WaveText", GetParam()), 1);
    EXPECT_EQ(textOf("WaveCounter"), wave1);
    EXPECT_EQ(textOf("WaveBannerNumber"), wave1);
    // The banner names the wave that began: a battle's first is the table's entry 1 (the spawner's
    // starting nextWave; that small wave is placed and done within its frame).
    auto* spawner = battle().gameObject().getComponent<game::SpawnManager>();
    ASSERT_GE(spawner->waveSettings.size(), 2u);
    const std::string& english = spawner->waveSettings[1].WaveName;
    const std::string name = waveNameCell(english, GetParam());
    ASSERT_FALSE(name.empty()) << english;
    EXPECT_EQ(textOf("WaveBanner"), name);
    EXPECT_EQ(textOf("WaveBannerShadow"), name);
    battle().Player->getComponent<game::PlayerHealth>()->DamagePlayer(10000);  // the first run is a best
    frames(3);
    EXPECT_EQ(textOf("NewBest"), cell("NewBestText", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalisedHudTest, ::testing::Values("en", "tr", "ru", "ja", "ko", "zh"),
                         [](const auto& info) { return std::string(info.param); });

// Each letter has a face and the text fits its box on a phone, as the renderer lays it out.
void expectFitsWithFaces(engine::Text& t) {
    namespace tx = engine::text;
    tx::FontLibrary& fonts = tx::FontLibrary::shared();
    auto* rt = t.gameObject().getComponent<engine::RectTransform>();
    const engine::Rect r = rt->screenRect();
    const std::u32string chars = tx::decodeUtf8(t.text);
    const tx::CjkPreference pref = tx::cjkPreference(chars);
    for (char32_t c : chars) {
        if (c == U' ') continue;
        EXPECT_GE(fonts.faceFor(c, t.bold, pref), 0) << "no face for a letter of '" << t.text << "'";
    }
    const tx::Layout lay = tx::fit(chars, fonts.metrics(t.bold, pref), t.fontSize * rt->canvas()->scaleFactor(), r.width,
                                   r.height, t.alignment);
    EXPECT_TRUE(lay.fits && !lay.brokeWord) << "'" << t.text << "' overflows " << t.gameObject().name;
}

class HudTextFitTest : public LocalisedHudTest {};

TEST_P(HudTextFitTest, TwoDigitWavesEveryWaveNameAndTheCheerFitWithAFaceForEveryLetter) {
    if (!engine::text::FontLibrary::shared().ready()) GTEST_SKIP() << engine::text::FontLibrary::shared().problem();
    prefs().setString(game::prefkeys::language, GetParam());
    start();
    untilTheFirstWave();
    for (const char* name : {"WaveCounter", "WaveBannerNumber"}) {
        engine::Text* t = textAt(name);
        ASSERT_NE(t, nullptr) << name;
        t->text = game::art::waveCaption(cell("WaveText", GetParam()), 88);
        expectFitsWithFaces(*t);
    }
    // Every wave's name in the banner, the longest of them included.
    engine::Text* banner = textAt("WaveBanner");
    ASSERT_NE(banner, nullptr);
    for (const auto& w : table()->waveNames) {
        banner->text = w.cells[static_cast<size_t>(table()->column(GetParam()))];
        expectFitsWithFaces(*banner);
    }
    battle().Player->getComponent<game::PlayerHealth>()->DamagePlayer(10000);
    frames(3);
    ASSERT_NE(textAt("NewBest"), nullptr);
    expectFitsWithFaces(*textAt("NewBest"));
}

INSTANTIATE_TEST_SUITE_P(Eleven, HudTextFitTest,
                         ::testing::Values("tr", "en", "es", "pt", "de", "ru", "fr", "it", "ja", "ko", "zh"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(LocalisedHudTest, AChangedLanguageRewritesTheCounterAtOnce) {
    prefs().setString(game::prefkeys::language, "en");
    start();
    untilTheFirstWave();
    ASSERT_EQ(textOf("WaveCounter"), "WAVE 1");
    prefs().setString(game::prefkeys::language, "de");
    game::LanguageManager::Instance->CheckLanguage();
    frames(1);
    EXPECT_EQ(textOf("WaveCounter"), "WELLE 1");
}

}  // namespace
