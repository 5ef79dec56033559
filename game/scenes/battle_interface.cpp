// Layout and look of the menu and battle canvases, and the menu buttons' bindings.
#include <functional>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/disabled_look.hpp"
#include "game/art/hud_marker_layer.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/ui_style.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "game/scenes/battle_scene_parts.hpp"
#include "game/scenes/orientation_place.hpp"

namespace game::scene {

namespace {
using engine::Color;
using engine::Vec2;
namespace sp = art::sprite;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kTitle{0.98f, 0.84f, 0.42f, 1};
// Canvas units. The portrait canvas is about 1000 wide, the landscape one about 1240 high, so the
// menu and the battle's buttons keep to the bottom and the corners and fit both.
constexpr float kMargin = 36;
constexpr float kMenuIcon = 150;          // the menu's four square buttons
constexpr float kMenuIconGap = 34;
constexpr Vec2 kPlaySize{600, 170};
constexpr float kActionButton = 190;      // bullet and skill buttons (the clickable part)
constexpr float kActionPlate = 236;       // the round plate behind them
constexpr float kPotButton = 164;
constexpr float kOptionsButton = 128;

// A round plate drawn behind an action button whose own image the game sets to a picture; it catches
// no touches, so only the button itself does.
void plateBehind(engine::Transform& parent, const char* name, const ui::Place& place, float plateSize) {
    ui::Place p = place;
    p.position = place.position + Vec2{(plateSize - place.size.x) * (place.pivot.x - 0.5f),
                                       (plateSize - place.size.y) * (place.pivot.y - 0.5f)};
    p.size = {plateSize, plateSize};
    engine::Image& plate = ui::image(parent, name, p, kWhite, sp::kButtonRound);
    plate.preserveAspect = true;
    plate.raycastTarget = false;
}

// A small round badge on a corner of a button: a dark disc with a gold rim, optionally a text on it.
engine::GameObject& cornerBadge(engine::Transform& button, std::string name, Vec2 corner, float size) {
    engine::Image& disc = ui::image(button, std::move(name), {corner, {0, 0}, {size, size}}, kWhite, sp::kButtonRound);
    disc.raycastTarget = false;
    disc.preserveAspect = true;
    return disc.gameObject();
}

// Portrait: the play button over a row of the four others. Landscape, where the king stands lower on
// the screen: one row, play in the middle and two of the others on each side.
constexpr float kMenuRowY = kMargin + 20;
constexpr float kLandscapePlayY = kMargin + 40;
constexpr float kIconStep = kMenuIcon + kMenuIconGap;
constexpr float kLandscapeIconX = kPlaySize.x / 2 + 60 + kMenuIcon / 2;  // the nearer icon of each pair

void menuIconButton(engine::Transform& menu, const char* name, const char* icon, float portraitX, float landscapeX) {
    const Vec2 size{kMenuIcon, kMenuIcon};
    const ui::Place portrait{{0.5f, 0}, {portraitX, kMenuRowY}, size, {0.5f, 0}};
    const ui::Place landscape{{0.5f, 0}, {landscapeX, kLandscapePlayY + (kPlaySize.y - kMenuIcon) / 2}, size, {0.5f, 0}};
    engine::Button& b = ui::button(menu, name, portrait, "", kWhite);
    ui::placeByOrientation(b.gameObject(), portrait, landscape);
    art::styleButton(b, art::ButtonLook::Secondary);
    art::addIcon(b.gameObject(), icon, 0.17f);
}
}  // namespace

void buildMenuCanvas(engine::GameObject& root, BattleSceneRefs& refs) {
    engine::GameObject& menu = ui::stretched(root.transform(), "MenuCanvas");
    engine::Transform& m = menu.transform();

    // The title over the sky: the name under a skull crest.
    engine::Image& crest = ui::image(m, "Crest", {{0.5f, 1}, {0, -70}, {150, 150}, {0.5f, 1}}, kWhite, sp::kSkull);
    crest.preserveAspect = true;
    crest.raycastTarget = false;
    engine::Text& title = ui::text(m, "Title", {{0.5f, 1}, {0, -220}, {1000, 170}, {0.5f, 1}}, "BONE SIEGE", 132, kTitle);
    title.bold = true;

    // Play: a large plate with its arrow on the left and the caption (the language's play text) on
    // the right; the caption stays the button's "Text" child.
    const ui::Place playPortrait{{0.5f, 0}, {0, kMenuRowY + kMenuIcon + 48}, kPlaySize, {0.5f, 0}};
    engine::Button& play = ui::button(m, "PlayButton", playPortrait, "PLAY", kWhite);
    ui::placeByOrientation(play.gameObject(), playPortrait, {{0.5f, 0}, {0, kLandscapePlayY}, kPlaySize, {0.5f, 0}});
    art::styleButton(play, art::ButtonLook::Primary);
    if (engine::Transform* caption = play.transform().find("Text")) {
        engine::RectTransform& rt = *caption->gameObject().getComponent<engine::RectTransform>();
        rt.anchorMin = {0.27f, 0.1f};
        rt.anchorMax = {0.94f, 0.9f};
        rt.sizeDelta = {0, 0};
        caption->gameObject().getComponent<engine::Text>()->fontSize = 84;
    }
    engine::Image& arrow = ui::image(play.transform(), "Icon", {{0, 0.5f}, {40, 0}, {112, 112}, {0, 0.5f}}, kWhite, sp::kIconPlay);
    arrow.preserveAspect = true;
    arrow.raycastTarget = false;

    // The four other buttons in a row under it, icons only: their meaning needs no language.
    menuIconButton(m, "SettingsButton", sp::kIconSettings, -1.5f * kIconStep, -kLandscapeIconX - kIconStep);
    menuIconButton(m, "AboutButton", sp::kIconAbout, -0.5f * kIconStep, -kLandscapeIconX);
    menuIconButton(m, "ScoreButton", sp::kIconScore, 0.5f * kIconStep, kLandscapeIconX);
    menuIconButton(m, "StoreButton", sp::kIconStore, 1.5f * kIconStep, kLandscapeIconX + kIconStep);
    refs.menuCanvas = &menu;
}

void buildBattleCanvas(engine::GameObject& root, BattleSceneRefs& refs) {
    engine::GameObject& battle = ui::stretched(root.transform(), "BattleCanvas");
    engine::Transform& b = battle.transform();
    // The aiming controls fill these; they lie under the buttons.
    refs.swipeControl = &ui::stretched(b, "SwipeControl");
    refs.joystickControl = &ui::stretched(b, "JoystickControl");
    // The aiming mode starts as swipe-and-tap (MenuManager.SwipeActive), and a battle started before
    // any mode was chosen keeps it, so the joystick starts hidden.
    refs.joystickControl->setActive(false);
    refs.joystickControlLandscape = &ui::stretched(b, "JoystickControlLANDSPACE");
    // The enemies' markers, over the field and under every button.
    art::buildHudMarkerLayer(battle);

    // Top centre: the survival time on a plate, the health bar under it.
    engine::Image& timerPlate = ui::image(b, "TimerPlate", {{0.5f, 1}, {0, -kMargin}, {360, 112}, {0.5f, 1}}, kWhite);
    art::stylePanel(timerPlate);
    timerPlate.raycastTarget = false;
    refs.timerText = &ui::text(b, "TimerText", {{0.5f, 1}, {0, -kMargin - 10}, {320, 92}, {0.5f, 1}}, " ", 66,
                               art::palette::kIconInk);
    refs.timerText->bold = true;
    refs.healthBar = &ui::bar(b, "HealthBar", {{0.5f, 1}, {24, -kMargin - 132}, {440, 46}, {0.5f, 1}}, kWhite, kWhite);
    art::styleBar(*refs.healthBar);
    engine::Image& heart = ui::image(refs.healthBar->transform(), "Icon", {{0, 0.5f}, {8, 0}, {74, 74}, {1, 0.5f}}, kWhite,
                                     sp::kIconHeart);
    heart.preserveAspect = true;
    heart.raycastTarget = false;

    // Top right: options (opens the settings and pauses the battle).
    refs.optionsButton = &ui::button(b, "OptionsButton", {{1, 1}, {-kMargin, -kMargin}, {kOptionsButton, kOptionsButton}, {1, 1}},
                                     "", kWhite);
    art::styleButton(*refs.optionsButton, art::ButtonLook::Round);
    art::addIcon(refs.optionsButton->gameObject(), sp::kIconPause, 0.27f);

    // Bottom right, under the thumb: the bullet button in the corner, the skill button beside it and
    // the pot button above it.
    const ui::Place bulletPlace{{1, 0}, {-kMargin - 22, kMargin + 22}, {kActionButton, kActionButton}, {1, 0}};
    const ui::Place skillPlace{{1, 0}, {-kMargin - 22 - kActionPlate - 12, kMargin + 22}, {kActionButton, kActionButton}, {1, 0}};
    const ui::Place potPlace{{1, 0},
                             {-kMargin - (kActionPlate - kPotButton) / 2, kMargin + kActionPlate + 28},
                             {kPotButton, kPotButton},
                             {1, 0}};

    // The pot button: a round plate with the pot on it; its child at index 0 is the count, on a badge.
    refs.healthPotButton = &ui::button(b, "HealthPotButton", potPlace, "", kWhite);
    art::styleButton(*refs.healthPotButton, art::ButtonLook::Round);
    engine::GameObject& count = cornerBadge(refs.healthPotButton->transform(), "Text", {0.86f, 0.84f}, 70);
    auto* countText = count.addComponent<engine::Text>();
    countText->text.assign(1, '0');  // no pots yet
    countText->fontSize = 40;
    countText->bold = true;
    countText->color = art::palette::kIconInk;
    art::addIcon(refs.healthPotButton->gameObject(), sp::kPot, 0.2f);
    // No pots until the battle grants one; the pot button shows it greyed while it cannot be used.
    refs.healthPotButton->interactable = false;
    refs.healthPotButton->gameObject().addComponent<art::DisabledLook>();

    // The skill button: its own image shows the offered skill; its child at index 1 is the next
    // skill's picture, filling like a clock as it charges, on a badge at its corner (child 0).
    plateBehind(b, "SkillButtonPlate", skillPlace, kActionPlate);
    refs.skillButton = &ui::button(b, "SkillButton", skillPlace, "", kWhite, sp::kSkillNone);
    refs.skillButton->gameObject().getComponent<engine::Image>()->preserveAspect = true;
    cornerBadge(refs.skillButton->transform(), "NextSkillBadge", {0.08f, 0.92f}, 88);
    engine::Image& next =
        ui::image(refs.skillButton->transform(), "NextSkill", {{0.08f, 0.92f}, {0, 0}, {62, 62}}, kWhite, sp::kSkillCharge);
    next.type = engine::Image::Type::Filled;
    next.fillMethod = engine::Image::FillMethod::Radial360;
    next.fillOrigin = 2;  // from the top, clockwise
    next.preserveAspect = true;
    next.raycastTarget = false;
    next.setFillAmount(0);

    // The bullet button: its own image shows the loaded kind and drains like a clock while a timed
    // kind runs; the combat wiring adds the kind's icon as its child at index 1 (see
    // finishBattleCanvasLook).
    plateBehind(b, "BulletButtonPlate", bulletPlace, kActionPlate);
    refs.bulletButton = &ui::button(b, "BulletButton", bulletPlace, "", kWhite, sp::kBulletStandard);
    engine::Image& bulletImage = *refs.bulletButton->gameObject().getComponent<engine::Image>();
    bulletImage.preserveAspect = true;
    bulletImage.type = engine::Image::Type::Filled;
    bulletImage.fillMethod = engine::Image::FillMethod::Radial360;
    bulletImage.fillOrigin = 2;
    refs.battleCanvas = &battle;
}

void finishBattleCanvasLook(BattleSceneRefs& refs) {
    // The kind's icon (the bullet button's child at index 1) lies over the button's own image, which
    // shows the same picture: as a faint copy of the same size it leaves the full picture as it is
    // and shows, where the own image has drained, what is running out.
    if (!refs.bulletButton || refs.bulletButton->transform().childCount() < 2) return;
    engine::GameObject& icon = refs.bulletButton->transform().child(1)->gameObject();
    if (auto* img = icon.getComponent<engine::Image>()) {
        img->color = {1, 1, 1, 0.3f};
        img->preserveAspect = true;
        img->raycastTarget = false;
    }
    if (auto* rt = icon.getComponent<engine::RectTransform>()) rt->stretch();
}

void bindMenuButtons(MenuManager& menu, BattleSceneRefs& refs) {
    engine::Handle<MenuManager> m = &menu;
    auto bind = [&](const char* name, std::function<void(MenuManager&)> action) {
        engine::Transform* t = refs.menuCanvas->transform().find(name);
        if (!t) return;
        t->gameObject().getComponent<engine::Button>()->onClick.addListener([m, action] {
            if (m) action(*m);
        });
    };
    bind("PlayButton", [](MenuManager& mm) { mm.PLAY(); });
    bind("SettingsButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::Settings)); });
    bind("AboutButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::AboutUs)); });
    bind("ScoreButton", [](MenuManager& mm) { mm.UICreatePrefabs(static_cast<int>(UIPrefabNames::Score)); });
    bind("StoreButton", [](MenuManager& mm) { mm.URLPlayStore(); });
}

}  // namespace game::scene
