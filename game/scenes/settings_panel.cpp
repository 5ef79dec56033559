// Layout and bindings of the settings panel.
#include "game/scenes/settings_panel.hpp"

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/scenes/orientation_place.hpp"
#include "game/scenes/panel_parts.hpp"
#include "game/ui/battle_button_size.hpp"
#include "game/ui/language_table.hpp"
#include "game/ui/setting_manager.hpp"

namespace game::panels {

namespace {
using engine::Vec2;
namespace sp = art::sprite;

// Builds the settings panel as a template: the build function adds a SettingManager to the root,
// lays out the sections and hands the manager pointers to the texts, images and controls it works
// on. Sections take one place for portrait and one for landscape, so a single tree serves both
// layouts. Clicks go the other way, from a button through a checked handle to a manager method; no
// setting is stored here. The manager has to be added before the sections, which fill its fields,
// and the language list is built last so that it lies over them.
constexpr engine::Color kWhite{1, 1, 1, 1};
// Canvas units. The portrait canvas is about 1080 x 1920, the landscape one about 2200 x 1240.
constexpr Vec2 kPortraitSize{960, 1600};
// Wide enough for two columns of sections and lower than the portrait panel, so the y places below
// are given separately for each orientation.
constexpr Vec2 kLandscapeSize{1960, 1040};
// In the 960-wide portrait panel a section leaves 40 units on each side. Of the 210 height, the
// label takes 64 at the top and a button row 120 at the bottom, which leaves 26 between them.
constexpr Vec2 kSectionSize{880, 210};
constexpr float kRowHeight = 120;
// With 880-wide sections the inner edges lie at 490 - 440 = 50 from the middle, a gap of 100
// between columns. The outer edges at 930 stay 50 inside the 980 half-width. Changing the section
// width means checking this value too.
constexpr float kColumnX = 490;  // landscape: the two columns' centres from the middle

// A section's top-centre place, as (x, y) from the panel's top centre in each orientation.
struct SectionPlaces {
    // Both y values are negative, because y grows upwards and the places are measured down from
    // the top edge.
    Vec2 portrait, landscape;
};

// Anchor and pivot are both the top centre, so `at` gives the section's top edge and `height`
// extends downwards. A section at y -170 with height 210 ends at -380, and the next one at -400
// leaves a gap of 20. Only the position differs between orientations; the size is the same.
engine::GameObject& section(engine::Transform& panel, const char* name, SectionPlaces at, float height) {
    const Vec2 size{kSectionSize.x, height};
    const ui::Place portrait{{0.5f, 1}, at.portrait, size, {0.5f, 1}};
    engine::GameObject& s = ui::element(panel, name, portrait);
    ui::placeByOrientation(s, portrait, {{0.5f, 1}, at.landscape, size, {0.5f, 1}});
    return s;
}

// A button along the bottom of a section, `x` from its centre.
ui::Place rowPlace(float x, float width) { return {{0.5f, 0}, {x, 0}, {width, kRowHeight}, {0.5f, 0}}; }

// The listener keeps its own copies of the handle and the action, so it can outlive the build
// call. The handle is tested at each click, and a click with an empty handle does nothing.
void bind(engine::Button& b, engine::Handle<SettingManager> m, std::function<void(SettingManager&)> action) {
    b.onClick.addListener([m, action] {
        if (m) action(*m);
    });
}

// The label hangs from the section's top edge and is 10 units narrower than the section on each
// side. Its wording is not given here; callers store the returned text in the manager.
engine::Text& sectionLabel(engine::GameObject& s, const char* name) {
    return label(s.transform(), name, {{0.5f, 1}, {0, 0}, {kSectionSize.x - 20, 64}, {0.5f, 1}}, 46);
}

// The list of the eleven languages, each under its own name, over the whole panel while it is open.
void buildLanguageList(engine::Transform& p, const LanguageTable& table, SettingManager& m,
                       engine::Handle<SettingManager> h) {
    // The list is a child of the panel and stretched over it, so it follows the panel's size in
    // both orientations.
    engine::GameObject& list = ui::stretched(p, "LanguagePanel");
    // Takes every touch, so the controls under it wait until a language is chosen or the list closed.
    art::stylePanel(*list.addComponent<engine::Image>());
    engine::Image& globe = ui::image(list.transform(), "Icon", {{0.5f, 1}, {0, -30}, {100, 100}, {0.5f, 1}}, kWhite, sp::kIconGlobe);
    globe.preserveAspect = true;
    globe.raycastTarget = false;
    const Vec2 size{400, 110};
    for (size_t i = 0; i < table.languages.size(); ++i) {
        // Buttons fill the grid row by row, two across in portrait and four across in landscape.
        // Index 5 is column 1, row 2 in portrait, at (215, -450), and column 1, row 1 in
        // landscape, at (-230, -320).
        const int col2 = static_cast<int>(i % 2), row2 = static_cast<int>(i / 2);
        const int col4 = static_cast<int>(i % 4), row4 = static_cast<int>(i / 4);
        // Centres 430 apart leave 30 between the 400-wide buttons. In landscape the step is 460,
        // which leaves 60 and puts the four columns at -690, -230, 230 and 690, even about the
        // middle.
        const ui::Place portrait{{0.5f, 1}, {(col2 == 0 ? -215.0f : 215.0f), -150.0f - 150.0f * row2}, size, {0.5f, 1}};
        const ui::Place landscape{{0.5f, 1}, {-690.0f + 460.0f * col4, -150.0f - 170.0f * row4}, size, {0.5f, 1}};
        // A separate string for each button, copied into its listener, so every click selects its
        // own language whatever becomes of the loop variable.
        const std::string code = table.languages[i].code;
        engine::Button& b = captionButton(list.transform(), "Language_" + code, portrait, art::ButtonLook::Secondary);
        ui::placeByOrientation(b.gameObject(), portrait, landscape);
        captionOf(b).text = table.languages[i].name;
        captionOf(b).fontSize = 48;
        captionOf(b).gameObject().name = "Name";
        bind(b, h, [code](SettingManager& s) { s.SelectLanguage(code); });
    }
    engine::Button& close = iconButton(list.transform(), "CloseLanguagesButton", {{0.5f, 0}, {0, 40}, {300, 120}, {0.5f, 0}},
                                       art::ButtonLook::Secondary, sp::kIconClose);
    bind(close, h, [](SettingManager& s) { s.LanguageClosePanel(); });
    list.setActive(false);  // shown by the language button
    // The manager needs the list itself, since both the button that opens it and the one that
    // closes it act through manager methods.
    m.languagePanel = &list;
}
}  // namespace

// Nothing is built here; the panel appears when the template's build function runs on a root
// object. That function holds a share of `table`, so the table lives at least as long as the
// function does. Each run makes its own manager and controls. `table` must not be null, as the
// build dereferences it.
engine::TemplateRef makeSettingsPanel(std::shared_ptr<const LanguageTable> table) {
    auto t = std::make_shared<engine::Template>();
    t->name = "SettingsPanel";
    t->build = [table](engine::GameObject& root) {
        panelWindow(root, kPortraitSize);
        // Both places are centred on the parent, so turning the screen changes the window's size
        // but not its middle.
        ui::placeByOrientation(root, {{0.5f, 0.5f}, {0, 0}, kPortraitSize}, {{0.5f, 0.5f}, {0, 0}, kLandscapeSize});
        engine::Transform& p = root.transform();
        auto* m = root.addComponent<SettingManager>();
        // The raw pointer is used only while building. Listeners run later and take this handle
        // instead, which they can test first.
        engine::Handle<SettingManager> h = m;

        m->SettingsText = &label(p, "SettingsText", {{0.5f, 1}, {0, -36}, {800, 100}, {0.5f, 1}}, 76);

        // The portrait places form one column with gaps of 20: -170, -400, -630, -860. In
        // landscape this section heads the left column and the controller section the right one,
        // both at -150.
        engine::GameObject& sound = section(p, "SoundSection", {{0, -170}, {-kColumnX, -150}}, kSectionSize.y);
        m->GameSoundsText = &sectionLabel(sound, "GameSoundsText");
        // Two 420-wide buttons at -220 and 220 leave 20 between them and reach 430 from the
        // centre, inside the section's half-width of 440.
        engine::Button& music = optionButton(sound.transform(), "MusicButton", rowPlace(-220, 420), sp::kIconMusic);
        engine::Button& effects = optionButton(sound.transform(), "SoundButton", rowPlace(220, 420), sp::kIconSound);
        // This is the image on the button's own object, stored so that the manager can reach it
        // without searching the tree.
        m->musicImage = music.gameObject().getComponent<engine::Image>();
        m->soundImage = effects.gameObject().getComponent<engine::Image>();
        m->MusicText = &captionOf(music);
        m->SoundText = &captionOf(effects);
        // The argument is the same fixed value on every click, so the button passes on no state of
        // its own.
        bind(music, h, [](SettingManager& s) { s.SetMusicSetting(false); });
        bind(effects, h, [](SettingManager& s) { s.SetSoundSetting(false); });

        engine::GameObject& language = section(p, "LanguageSection", {{0, -400}, {-kColumnX, -380}}, kSectionSize.y);
        m->LanguageText = &sectionLabel(language, "LanguageText");
        engine::Button& pick =
            captionButton(language.transform(), "LanguageButton", rowPlace(0, 620), art::ButtonLook::Secondary, sp::kIconGlobe);
        m->languageButonText = &captionOf(pick);
        bind(pick, h, [](SettingManager& s) { s.LanguageOpenPanel(); });

        engine::GameObject& quality = section(p, "QualitySection", {{0, -630}, {-kColumnX, -610}}, kSectionSize.y);
        m->GraphicQualityText = &sectionLabel(quality, "GraphicQualityText");
        struct Choice {
            const char* name;
            float x;
            int level;
        };
        // Kept in the order low, medium, high, because the manager's fields are filled by index
        // after the loop.
        engine::Button* levels[3];
        // The level is not the index: the buttons pass 1, 2 and 5. At 276 wide and 290 apart they
        // leave 14 between them and end at 428, inside the half-width of 440.
        const Choice qualities[3] = {{"LowButton", -290, 1}, {"MediumButton", 0, 2}, {"HighButton", 290, 5}};
        for (int i = 0; i < 3; ++i) {
            levels[i] = &optionButton(quality.transform(), qualities[i].name, rowPlace(qualities[i].x, 276));
            // Copied by value for the listener, because the `qualities` array is local and gone
            // once the build returns.
            const int level = qualities[i].level;
            bind(*levels[i], h, [level](SettingManager& s) { s.SetQualitySetting(level); });
        }
        m->lowQualityImage = levels[0]->gameObject().getComponent<engine::Image>();
        m->middleQualityImage = levels[1]->gameObject().getComponent<engine::Image>();
        m->highQualityImage = levels[2]->gameObject().getComponent<engine::Image>();
        m->LowText = &captionOf(*levels[0]);
        m->MediumText = &captionOf(*levels[1]);
        m->HighText = &captionOf(*levels[2]);

        engine::GameObject& controller = section(p, "ControllerSection", {{0, -860}, {kColumnX, -150}}, kSectionSize.y);
        m->ControllerText = &sectionLabel(controller, "ControllerText");
        engine::Button& swipe = optionButton(controller.transform(), "SwipeButton", rowPlace(-220, 420));
        engine::Button& joystick = optionButton(controller.transform(), "JoystickButton", rowPlace(220, 420));
        m->swipeControllerImage = swipe.gameObject().getComponent<engine::Image>();
        m->joystickControllerImage = joystick.gameObject().getComponent<engine::Image>();
        m->SwipeText = &captionOf(swipe);
        m->JoystickText = &captionOf(joystick);
        // The controller is chosen by number: 0 for the swipe button, 1 for the joystick button.
        // The two must stay in step with what SetController expects.
        bind(swipe, h, [](SettingManager& s) { s.SetController(0); });
        bind(joystick, h, [](SettingManager& s) { s.SetController(1); });

        // The button size: a slider between a small and a large button, the value the player chose last.
        engine::GameObject& size = section(p, "ButtonSizeSection", {{0, -1100}, {kColumnX, -400}}, 130);
        engine::Image& small = ui::image(size.transform(), "SmallButton", {{0.5f, 0.5f}, {-370, 0}, {56, 56}}, kWhite, sp::kButtonRound);
        engine::Image& large = ui::image(size.transform(), "LargeButton", {{0.5f, 0.5f}, {370, 0}, {104, 104}}, kWhite, sp::kButtonRound);
        // The two pictures only mark the ends of the range. The slider reaches 280 from the centre
        // and they begin at 342 and 318, so neither covers it.
        small.raycastTarget = large.raycastTarget = false;
        engine::Slider& slider = ui::bar(size.transform(), "ButtonSizeSlider", {{0.5f, 0.5f}, {0, 0}, {560, 56}}, kWhite, kWhite);
        art::styleBar(slider);
        // The bar builder makes a slider for display only, so it has to be switched on here to
        // accept dragging.
        slider.interactable = true;
        slider.setValueWithoutNotify(storedButtonSize());
        // The value was set without notifying, so the bar's own listener has not run and the fill
        // would still show the value from before. It is therefore brought into line by hand once.
        if (auto* fill = slider.transform().find("Fill")) fill->gameObject().getComponent<engine::Image>()->setFillAmount(slider.normalizedValue());
        m->ButtonSizeSider = &slider;
        // Added after the stored value is set, beside the bar's own fill listener. The new value
        // is not passed along: SetButtonSize takes no argument, and the manager holds the slider
        // in ButtonSizeSider.
        slider.onValueChanged.addListener([h](float) {
            if (h) h->SetButtonSize();
        });

        // Save and exit along the bottom edge; in a battle, restart above them.
        const ui::Place savePlace{{0.5f, 0}, {-170, 44}, {300, 130}, {0.5f, 0}};
        const ui::Place exitPlace{{0.5f, 0}, {170, 44}, {300, 130}, {0.5f, 0}};
        // The bottom buttons end at 44 + 130 = 174, so restart at 215 clears them by 41. In
        // portrait its top is 335 above the bottom edge, or 1265 below the top, under the size
        // section that ends at 1230.
        const ui::Place restartPortrait{{0.5f, 0}, {0, 215}, {300, 120}, {0.5f, 0}};
        // In landscape restart is anchored to the top instead and continues the right column: the
        // size section ends at -400 - 130 = -530, 60 above it.
        const ui::Place restartLandscape{{0.5f, 1}, {kColumnX, -590}, {300, 120}, {0.5f, 1}};
        engine::Button& save = iconButton(p, "SaveButton", savePlace, art::ButtonLook::Primary, sp::kIconCheck, 0.2f);
        engine::Button& exit = iconButton(p, "ExitButton", exitPlace, art::ButtonLook::Secondary, sp::kIconClose, 0.2f);
        engine::Button& restart = iconButton(p, "RestartButton", restartPortrait, art::ButtonLook::Secondary, sp::kIconRestart, 0.16f);
        ui::placeByOrientation(restart.gameObject(), restartPortrait, restartLandscape);
        bind(save, h, [](SettingManager& s) { s.SaveOptions(); });
        bind(exit, h, [](SettingManager& s) { s.ExitOptions(); });
        bind(restart, h, [](SettingManager& s) { s.GameResetOptions(); });
        m->restartButton = &restart.gameObject();

        // Has to stay the last child built, so that the open list is drawn over the sections and
        // takes their touches.
        buildLanguageList(p, *table, *m, h);
    };
    return t;
}

}  // namespace game::panels
