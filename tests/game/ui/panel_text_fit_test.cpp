// Every caption of the menu and of every panel, in every language and both orientations at phone size:
// each letter has a face, and each text fits its box without splitting a word between letters.
#include <gtest/gtest.h>

#include "engine/render/font_library.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/canvas.hpp"
#include "game/ui/setting_manager.hpp"
#include "tests/game/ui/ui_scene_fixture.hpp"

namespace {

namespace tx = engine::text;

// Size and orientation are given together because the simulated input carries both, and they must
// agree with each other.
struct Screen {
    const char* name;
    int width, height;
    engine::DeviceOrientation orientation;
};

// The scene fixture brings the running game, and the second base adds the parameter: a language
// code and a screen.
class PanelTextFitTest : public testing_support::UiSceneTest,
                         public ::testing::WithParamInterface<std::tuple<std::string, Screen>> {
protected:
    void SetUp() override {
        // Without fonts nothing can be measured, so the test is skipped before the scene is
        // started.
        if (!fonts.ready()) GTEST_SKIP() << fonts.problem();
        const auto& [code, screen] = GetParam();
        input.state.screenWidth = screen.width;
        input.state.screenHeight = screen.height;
        input.state.orientation = screen.orientation;
        // Screen and language are set before start(), so the scene is built for them from its
        // first frame.
        prefs().setString("language", code);
        start();
    }
    // Every text shown now, laid out as the renderer lays it out.
    void expectEveryTextFits(const std::string& where) {
        std::vector<engine::Text*> texts;
        find("Canvas")->getComponentsInChildren(texts);
        // Counts the texts really measured, so that a screen with no visible text fails instead of
        // passing unchecked.
        int checked = 0;
        for (engine::Text* t : texts) {
            if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
            auto* rt = t->gameObject().getComponent<engine::RectTransform>();
            const engine::Rect r = rt->screenRect();
            // Font sizes are in canvas units while the box is in pixels. With a canvas factor of
            // 0.5 and a scale of 1, a font size of 40 is measured as 20 pixels.
            const float unitsToPixels = rt->canvas()->scaleFactor() * t->transform().lossyScale().y;
            const std::u32string chars = tx::decodeUtf8(t->text);
            // Taken from the whole string and used for both the faces and the metrics, so the two
            // checks speak of the same fonts.
            const tx::CjkPreference pref = tx::cjkPreference(chars);
            for (char32_t c : chars) {
                if (c == U' ') continue;
                // A negative index means that no face has the letter.
                EXPECT_GE(fonts.faceFor(c, t->bold, pref), 0)
                    << where << ": no face for U+" << std::hex << static_cast<uint32_t>(c) << " in '" << t->text << "'";
            }
            auto metrics = fonts.metrics(t->bold, pref);
            const tx::Layout lay = tx::fit(chars, metrics, t->fontSize * unitsToPixels, r.width, r.height, t->alignment);
            // Both conditions are needed: a word too long for its line can be made to fit by
            // splitting it between letters, and that counts as a failure here.
            EXPECT_TRUE(lay.fits && !lay.brokeWord)
                << where << ": '" << t->text << "' on " << t->gameObject().name << " overflows its " << r.width << " x "
                << r.height << " px box";
            ++checked;
        }
        EXPECT_GT(checked, 0) << where;
    }
    tx::FontLibrary& fonts = tx::FontLibrary::shared();
};

TEST_P(PanelTextFitTest, EveryCaptionFitsWithAFaceForEveryLetter) {
    expectEveryTextFits("menu");
    open(game::UIPrefabNames::Settings);
    expectEveryTextFits("settings");
    // The list belongs to the settings panel, so it can be opened only while that panel is the
    // current instance.
    game::SettingManager::Instance->LanguageOpenPanel();
    expectEveryTextFits("language list");
    open(game::UIPrefabNames::AboutUs);
    expectEveryTextFits("about");
    open(game::UIPrefabNames::Score);
    expectEveryTextFits("score");
    open(game::UIPrefabNames::ChooseController);
    frames(1);
    expectEveryTextFits("controller choice");
}

// Two sizes with the same proportions, the smaller at half the pixels, each upright and turned.
const Screen kScreens[] = {
    {"Portrait", 1080, 1920, engine::DeviceOrientation::Portrait},
    {"Landscape", 1920, 1080, engine::DeviceOrientation::LandscapeLeft},
    {"SmallPortrait", 540, 960, engine::DeviceOrientation::Portrait},
    {"SmallLandscape", 960, 540, engine::DeviceOrientation::LandscapeLeft},
};

// Eleven languages on four screens give 44 runs.
INSTANTIATE_TEST_SUITE_P(Languages, PanelTextFitTest,
                         ::testing::Combine(::testing::Values("tr", "en", "es", "pt", "de", "ru", "fr", "it", "ja", "ko", "zh"),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                             // Gives names such as de_SmallPortrait.
                             return std::get<0>(info.param) + std::string("_") + std::get<1>(info.param).name;
                         });

}  // namespace
