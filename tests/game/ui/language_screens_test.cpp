// The menu and the settings panel drawn in each of the eleven languages, kept as pictures a person can
// open: $BONESIEGE_SCREENS_DIR, or "language_screens" in the test's working folder (build/tests under
// ctest). Each picture is checked to show the captions the language gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_file.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/game.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/ui/language_table.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PixelImage;

// An unset variable and an empty one are treated alike: both give the folder under the working
// directory, which is read anew at each call.
fs::path screensFolder() {
    if (const char* dir = std::getenv("BONESIEGE_SCREENS_DIR"); dir && *dir) return dir;
    return fs::current_path() / "language_screens";
}

// Share of the pixels inside a screen rectangle (origin bottom-left) that differ between two frames.
float changedShare(const PixelImage& a, const PixelImage& b, engine::Rect r) {
    int changed = 0, n = 0;
    // The rectangle is clamped to the frame, so the part of a box that hangs over an edge is not
    // counted: with r.y at -5 the loop starts at 0. The second frame is read with the first one's
    // bounds, so both must have the same size.
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a.width, static_cast<int>(r.x + r.width)); ++x, ++n) {
            // Frames hold their top row first while the rectangle counts from the bottom: in a
            // frame 960 high, y 0 reads row 959.
            const int row = a.height - 1 - y;
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.at(x, row)[c] - b.at(x, row)[c]));
            // A pixel counts once, by its strongest difference among the first three channels, and
            // a difference of 25 or less is ignored.
            changed += most > 25;
        }
    // A box wholly outside the frame covers no pixels and gives 0, which fails the check in
    // expectDrawn instead of dividing by zero.
    return n ? static_cast<float>(changed) / static_cast<float>(n) : 0;
}

// The parameter is the language code. SetUp brings a whole game up to its menu in that language,
// and the test then draws on request, keeps the picture and checks single captions against the
// table file.
class LanguageScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        gl = engine::openOffscreenGl(&why);
        // The first try needs no X server. If it fails, a virtual one is started and the same call
        // is tried again. A machine without either skips the test, but a server that runs and
        // still gives no GL is a failure.
        if (!gl) {
            std::string xwhy;
            if (!xvfb.start(&xwhy)) GTEST_SKIP() << "no offscreen GL (" << why << ") and no X server: " << xwhy;
            // The last argument replaces a DISPLAY that is already set, so the second try goes to
            // the server just started.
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
        // A player who chose a controller before, so the first start's card leaves the menu clear.
        engine::PrefStore& prefs = world->services().prefs();
        // The preferences are written before the game is registered and its first scene loads, so
        // the menu is built in the tested language from the start.
        prefs.setString("FIRSTTIME", "1");
        prefs.setInt("SettingController", 0);
        prefs.setInt("SettingQuality", 2);
        prefs.setString("language", GetParam());
        game::registerGame(*world);
        world->scenes().loadSceneNow(game::kFirstScene);
        // The wait ends as soon as the button exists. The limit of 2000 ticks is about 33 seconds
        // of game time, so a start that hangs ends in the assertion below.
        for (int i = 0; i < 2000 && !world->find("PlayButton"); ++i) world->tick(1.0f / 60.0f);
        ASSERT_NE(world->find("PlayButton"), nullptr) << "the menu never came up";
        world->tick(1.0f / 60.0f);
        fs::create_directories(screensFolder());
    }
    void TearDown() override {
        // The world still points at the renderer, so it is detached before the world goes. The
        // world is null when SetUp skipped or failed early.
        if (world) world->setRenderBackend(nullptr);
        world.reset();
    }
    // Draws the world as it stands, without a tick, so two calls in a row show the same moment of
    // the game.
    PixelImage draw() {
        gl->renderer().render(*world);
        return gl->renderer().readFrame();
    }
    void keep(const PixelImage& image, const std::string& name) {
        std::string error;
        // The language code ends the name, as in menu_de.png, so the languages do not overwrite
        // each other.
        const fs::path file = screensFolder() / (name + "_" + GetParam() + ".png");
        EXPECT_TRUE(engine::writePng(file.string(), image, &error)) << error;
    }
    // The text is drawn: the frame differs where it stands once it is emptied.
    void expectDrawn(const PixelImage& frame, engine::Text& text, const std::string& expected) {
        EXPECT_EQ(text.text, expected);
        const std::string shown = text.text;
        // No tick runs between the two frames, so the emptied text is what sets them apart. It is
        // put back right after, so that later checks start from the complete screen.
        text.text.clear();
        const PixelImage without = draw();
        text.text = shown;
        const engine::Rect r = text.gameObject().getComponent<engine::RectTransform>()->screenRect();
        // More than one percent of the box has to change: in a box of 200 x 50 pixels that is more
        // than 100 pixels.
        EXPECT_GT(changedShare(frame, without, r), 0.01f) << GetParam() << ": '" << shown << "' is not drawn";
    }
    engine::Text& textAt(const std::string& path) {
        engine::GameObject* o = world->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<engine::Text>();
    }
    // The expected caption comes from the same file the game reads, so a changed translation needs
    // no change here. The field must be a row of the table.
    std::string cell(const char* field) {
        const LanguageTableRef& t = table();
        return t->row(field)->cells[static_cast<size_t>(t->column(GetParam()))];
    }
    using LanguageTableRef = std::shared_ptr<const game::LanguageTable>;
    static const LanguageTableRef& table() {
        // Loaded on the first use and then shared by the runs for the other languages in the same
        // process.
        static const LanguageTableRef t =
            std::make_shared<const game::LanguageTable>(game::loadLanguageTable(game::uiDataDirectory() / "texts.json"));
        return t;
    }

    // Members are destroyed from the last to the first: the world goes before the input and the GL
    // it points at, and the GL before the X server it may be connected to. Keep this order.
    testing_support::XvfbServer xvfb;
    std::unique_ptr<engine::OffscreenGl> gl;
    engine::ScriptedInputSource input;
    std::unique_ptr<engine::World> world;
};

TEST_P(LanguageScreens, TheMenuAndTheSettingsPanelShowTheLanguagesCaptions) {
    const PixelImage menu = draw();
    keep(menu, "menu");
    expectDrawn(menu, textAt("Canvas/SafeArea/MenuCanvas/PlayButton/Text"), cell("PlayText"));

    // The settings panel is opened over the menu and gets one tick before it is drawn. Its
    // captions are looked up under the name with "(Clone)", which the created panel carries.
    game::MenuManager::Instance->UICreatePrefabs(1);
    world->tick(1.0f / 60.0f);
    const PixelImage settings = draw();
    keep(settings, "settings");
    const std::string panel = "Canvas/SafeArea/Panels/SettingsPanel(Clone)/";
    expectDrawn(settings, textAt(panel + "SettingsText"), cell("SettingsText"));
    expectDrawn(settings, textAt(panel + "QualitySection/GraphicQualityText"), cell("GraphicQualityText"));
    expectDrawn(settings, textAt(panel + "ControllerSection/SwipeButton/Text"), cell("SwipeText"));
}

// The code also names the run, so a failing language can be read off the test name.
INSTANTIATE_TEST_SUITE_P(Eleven, LanguageScreens,
                         ::testing::Values("tr", "en", "es", "pt", "de", "ru", "fr", "it", "ja", "ko", "zh"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
