// The real game drawn offscreen: the menu with the king and its buttons where the layout puts them,
// a battle with skeletons on the field and the timer running, the play caption in every language, and
// the menu and the settings panel in every language kept as pictures a person can open.
// Each check compares the frame with the same frame without the thing it looks for, so it holds
// whatever the art looks like.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/app/services.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_file.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprites.hpp"
#include "game/core/battle_manager.hpp"
#include "game/enemies/skeleton_kind.hpp"
#include "game/game.hpp"
#include "game/ui/language_table.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

using engine::PixelImage;
using engine::Rect;

// Share of the pixels inside a screen rectangle whose colour changed by more than a tenth.
float changedShare(const PixelImage& a, const PixelImage& b, Rect r) {
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(a.width, static_cast<int>(r.x + r.width));
    const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(a.height, static_cast<int>(r.y + r.height));
    int changed = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const int row = a.height - 1 - y;
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.at(x, row)[c] - b.at(x, row)[c]));
            changed += most > 25;
        }
    return n ? static_cast<float>(changed) / static_cast<float>(n) : 0;
}

class GameScreensTest : public ::testing::Test {
protected:
    testing_support::XvfbServer xvfb;  // only started where no offscreen GL exists
    void SetUp() override { start(""); }
    // Starts the game up to its menu; a language code is saved first, as the settings panel does.
    void start(const std::string& language) {
        std::string why;
        gl = engine::openOffscreenGl(&why);
        if (!gl) {
            // Without EGL the offscreen surface needs some display; start a private one.
            std::string xwhy;
            if (!xvfb.start(&xwhy)) GTEST_SKIP() << "no offscreen GL (" << why << ") and no X server: " << xwhy;
            setenv("DISPLAY", xvfb.display().c_str(), 1);
            gl = engine::openOffscreenGl(&why);
            ASSERT_TRUE(gl) << why;
        }
        gl->renderer().setDrawEveryFrame(false);
        input.state.screenWidth = 540;
        input.state.screenHeight = 960;
        world = std::make_unique<engine::World>();
        world->input().setSource(&input);
        world->setRenderBackend(&gl->renderer());
        if (!language.empty()) world->services().prefs().setString("language", language);
        game::art::registerSprites();
        game::registerGame(*world);
        world->scenes().loadSceneNow(game::kFirstScene);
        for (int i = 0; i < 2000 && !playButton(); ++i) world->tick(1.0f / 60.0f);
        ASSERT_NE(playButton(), nullptr) << "the menu never came up";
        world->tick(1.0f / 60.0f);
    }
    void TearDown() override {
        if (world) world->setRenderBackend(nullptr);
        world.reset();
    }
    engine::GameObject* playButton() const { return world->find("PlayButton"); }
    PixelImage draw() {
        gl->renderer().render(*world);
        return gl->renderer().readFrame();
    }
    // The screen point of a world point, as a square around it (pixels, origin bottom-left).
    Rect around(engine::Vec3 p, float half) const {
        engine::Vec3 s = engine::Camera::main()->worldToScreenPoint(p);
        return {s.x - half, s.y - half, 2 * half, 2 * half};
    }

    std::unique_ptr<engine::OffscreenGl> gl;
    engine::ScriptedInputSource input;
    std::unique_ptr<engine::World> world;
};

TEST_F(GameScreensTest, TheMenuShowsTheKingAndItsButtonsWhereTheLayoutPutsThem) {
    PixelImage menu = draw();
    // Not blank: the frame holds many colours.
    int distinct = 0;
    for (int y = 0; y < menu.height; y += 16)
        for (int x = 1; x < menu.width; x += 16) distinct += menu.pixel(x, y) != menu.pixel(x - 1, y);
    EXPECT_GT(distinct, 100);

    engine::GameObject* king = world->find("King(Clone)");
    ASSERT_NE(king, nullptr);
    const Rect kingSpot = around(king->transform().position() + engine::Vec3{0, 1.2f, 0}, 12);
    king->setActive(false);
    PixelImage noKing = draw();
    king->setActive(true);
    EXPECT_GT(changedShare(menu, noKing, kingSpot), 0.5f) << "the king does not show where he stands";

    for (const char* name : {"PlayButton", "SettingsButton", "AboutButton", "ScoreButton", "StoreButton"}) {
        engine::GameObject* b = world->find(name);
        ASSERT_NE(b, nullptr) << name;
        const Rect r = b->getComponent<engine::RectTransform>()->screenRect();
        ASSERT_GT(r.width, 20) << name;
        b->setActive(false);
        PixelImage without = draw();
        b->setActive(true);
        EXPECT_GT(changedShare(menu, without, r), 0.5f) << name << " is not drawn in its rect";
    }
}

TEST_F(GameScreensTest, ABattleShowsSkeletonsOnTheFieldAndTheTimer) {
    playButton()->getComponent<engine::Button>()->press();
    std::vector<game::SkeletonKind*> skeletons;
    for (int i = 0; i < 3600; ++i) {
        world->tick(1.0f / 60.0f);
        if (i % 60 != 0) continue;
        skeletons.clear();
        for (engine::GameObject* root : world->rootObjects()) root->getComponentsInChildren(skeletons);
        if (skeletons.size() >= 3) break;
    }
    ASSERT_GE(skeletons.size(), 3u) << "no wave came";
    for (int i = 0; i < 120; ++i) world->tick(1.0f / 60.0f);  // let them walk into the open
    skeletons.clear();
    for (engine::GameObject* root : world->rootObjects()) root->getComponentsInChildren(skeletons);

    PixelImage battle = draw();
    int seen = 0;
    for (game::SkeletonKind* s : skeletons) {
        engine::Vec3 screen = engine::Camera::main()->worldToScreenPoint(s->transform().position() + engine::Vec3{0, 1, 0});
        if (screen.z <= 0 || screen.x < 10 || screen.y < 10 || screen.x > 530 || screen.y > 950) continue;
        const Rect spot = around(s->transform().position() + engine::Vec3{0, 1, 0}, 3);
        s->gameObject().setActive(false);
        PixelImage without = draw();
        s->gameObject().setActive(true);
        seen += changedShare(battle, without, spot) > 0.3f;
    }
    EXPECT_GE(seen, 2) << "skeletons in view do not show";

    game::BattleManager* bm = world->findObjectOfType<game::BattleManager>();
    ASSERT_NE(bm, nullptr);
    engine::Text* timer = bm->timerText.get();
    ASSERT_NE(timer, nullptr);
    ASSERT_FALSE(timer->text.empty());
    const Rect r = timer->gameObject().getComponent<engine::RectTransform>()->screenRect();
    const std::string text = timer->text;
    timer->text.clear();
    PixelImage noTimer = draw();
    timer->text = text;
    EXPECT_GT(changedShare(battle, noTimer, r), 0.02f) << "the timer text '" << text << "' is not drawn";
}

// One menu per interface language: the play button's caption is drawn, with a face for every letter.
// The captions are the game's own play texts; the button shows whichever the language gives it.
struct PlayCaption {
    const char* code;
    const char* caption;
};

class LanguageScreensTest : public GameScreensTest, public ::testing::WithParamInterface<PlayCaption> {
protected:
    void SetUp() override {}
};

TEST_P(LanguageScreensTest, ThePlayButtonsCaptionIsDrawnInEveryLanguage) {
    start(GetParam().code);
    if (HasFatalFailure() || IsSkipped()) return;
    engine::Transform* caption = playButton()->transform().find("Text");
    ASSERT_NE(caption, nullptr);
    engine::Text* text = caption->gameObject().getComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    text->text = GetParam().caption;
    auto& fonts = engine::text::FontLibrary::shared();
    const std::u32string chars = engine::text::decodeUtf8(text->text);
    for (char32_t c : chars) {
        if (c == U' ') continue;
        EXPECT_GE(fonts.faceFor(c, text->bold, engine::text::cjkPreference(chars)), 0)
            << GetParam().code << ": no face for U+" << std::hex << static_cast<uint32_t>(c);
    }
    PixelImage with = draw();
    text->text.clear();
    PixelImage without = draw();
    const Rect r = caption->gameObject().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_GT(changedShare(with, without, r), 0.01f)
        << GetParam().code << ": '" << GetParam().caption << "' is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreensTest,
                         ::testing::Values(PlayCaption{"tr", "Oyna"}, PlayCaption{"en", "Play"},
                                           PlayCaption{"es", "Jugar"}, PlayCaption{"pt", "Jogar"},
                                           PlayCaption{"de", "Spielen"}, PlayCaption{"ru", "Играть"},
                                           PlayCaption{"fr", "Jouer"}, PlayCaption{"it", "Giocare"},
                                           PlayCaption{"ja", "遊びます"}, PlayCaption{"ko", "놀이"},
                                           PlayCaption{"zh", "玩"}),
                         [](const auto& info) { return std::string(info.param.code); });

// The menu and the settings panel of each language, kept in $BONESIEGE_SCREENS_DIR, or in
// "language_screens" in the test's working folder (build/tests under ctest); each picture shows the
// captions its language gives.
std::filesystem::path screensFolder() {
    if (const char* dir = std::getenv("BONESIEGE_SCREENS_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path() / "language_screens";
}

class SettingsScreensTest : public GameScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {}
    void keep(const PixelImage& image, const std::string& name) {
        std::filesystem::create_directories(screensFolder());
        std::string error;
        const auto file = screensFolder() / (name + "_" + GetParam() + ".png");
        EXPECT_TRUE(engine::writePng(file.string(), image, &error)) << error;
    }
    // The text shows what the language gives, and is drawn: the frame differs where it stands once emptied.
    void expectDrawn(const PixelImage& frame, const std::string& path, const char* field) {
        engine::GameObject* o = world->find(path);
        ASSERT_NE(o, nullptr) << path;
        engine::Text& text = *o->getComponent<engine::Text>();
        const game::LanguageTable& table = languageTable();
        EXPECT_EQ(text.text, table.row(field)->cells[static_cast<size_t>(table.column(GetParam()))]) << path;
        const std::string shown = text.text;
        text.text.clear();
        const PixelImage without = draw();
        text.text = shown;
        EXPECT_GT(changedShare(frame, without, o->getComponent<engine::RectTransform>()->screenRect()), 0.01f)
            << GetParam() << ": '" << shown << "' is not drawn";
    }
    static const game::LanguageTable& languageTable() {
        static const game::LanguageTable t = game::loadLanguageTable(game::uiDataDirectory() / "texts.json");
        return t;
    }
};

TEST_P(SettingsScreensTest, TheMenuAndTheSettingsPanelShowTheLanguagesCaptions) {
    start(GetParam());
    if (HasFatalFailure() || IsSkipped()) return;
    // The first start's controller card is closed, as a player who does not choose yet would.
    if (engine::GameObject* card = world->find("ChooseControllerPanel(Clone)/CloseButton"))
        card->getComponent<engine::Button>()->press();
    world->tick(1.0f / 60.0f);
    const PixelImage menu = draw();
    keep(menu, "menu");
    expectDrawn(menu, "Canvas/SafeArea/MenuCanvas/PlayButton/Text", "PlayText");

    world->find("SettingsButton")->getComponent<engine::Button>()->press();
    world->tick(1.0f / 60.0f);
    const PixelImage settings = draw();
    keep(settings, "settings");
    const std::string panel = "Canvas/SafeArea/Panels/SettingsPanel(Clone)/";
    expectDrawn(settings, panel + "SettingsText", "SettingsText");
    expectDrawn(settings, panel + "QualitySection/GraphicQualityText", "GraphicQualityText");
    expectDrawn(settings, panel + "ControllerSection/SwipeButton/Text", "SwipeText");
}

INSTANTIATE_TEST_SUITE_P(Eleven, SettingsScreensTest,
                         ::testing::Values("tr", "en", "es", "pt", "de", "ru", "fr", "it", "ja", "ko", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
