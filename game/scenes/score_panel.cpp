// Layout and bindings of the score panel.
#include "game/scenes/score_panel.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/panel_parts.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/ui/ui_score.hpp"

namespace game::panels {

namespace {
// Produces a template whose build step turns the root into a dimmed window, adds UIScore and then
// creates the texts and buttons, storing each one UIScore works with in its fields. The two time
// texts start empty, while the headings have their words from the start. Clicks travel back the
// other way, from the buttons' listeners to UIScore's methods.
constexpr engine::Vec2 kPanelSize{860, 1000};
constexpr engine::Vec2 kButtonSize{560, 140};
constexpr engine::Color kLabel = kLabelColor;
constexpr engine::Color kWhite{1, 1, 1, 1};
// The score slots' texts start with an indent of five spaces (scoreSlotText); their boxes move left by
// half its width (bold, at the slots' 76 units), so the times stand centred under their labels.
constexpr float kSlotIndentShift = -66;

// A thin gold rule between the sections.
void rule(engine::Transform& panel, const char* name, float y) {
    ui::image(panel, name, {{0.5f, 1}, {0, y}, {620, 4}}, {art::palette::kPanelEdge.r, art::palette::kPanelEdge.g,
                                                        art::palette::kPanelEdge.b, 0.7f})
        .raycastTarget = false;
}
}  // namespace

engine::TemplateRef makeScorePanel() {
    auto t = std::make_shared<engine::Template>();
    t->name = "ScorePanel";
    t->build = [](engine::GameObject& root) {
        // Comes first because it gives the root the rect and size that everything below is
        // anchored to.
        panelWindow(root, kPanelSize);
        engine::Transform& p = root.transform();
        auto* score = root.addComponent<UIScore>();
        engine::Image& trophy = ui::image(p, "Trophy", {{0.5f, 1}, {0, 0}, {170, 170}}, kWhite,
                                          art::sprite::kIconScore);
        trophy.preserveAspect = true;
        trophy.raycastTarget = false;
        // The texts hang from the panel's top edge, so their y values are negative and grow
        // downward: on a panel 1000 high, the last time at -535 lies just past the middle.
        score->ScoreHeaderText =
            &ui::text(p, "ScoreHeaderText", {{0.5f, 1}, {0, -135}, {760, 110}}, "SCORE", 84, kLabel);
        score->ScoreHeaderText->bold = true;
        rule(p, "Rule", -205);
        score->HightScoreText =
            &ui::text(p, "HightScoreText", {{0.5f, 1}, {0, -262}, {760, 76}}, "HIGH SCORE", 52, kLabel);
        score->HightScoreTimeText = &ui::text(p, "HightScoreTimeText", {{0.5f, 1}, {kSlotIndentShift, -345}, {760, 96}}, "", 76);
        score->HightScoreTimeText->bold = true;
        score->LastScoreText =
            &ui::text(p, "LastScoreText", {{0.5f, 1}, {0, -450}, {760, 76}}, "LAST SCORE", 52, kLabel);
        score->LastScoreTimeText = &ui::text(p, "LastScoreTimeText", {{0.5f, 1}, {kSlotIndentShift, -535}, {760, 96}}, "", 76);
        score->LastScoreTimeText->bold = true;
        // Anchor and pivot are both at the bottom centre, so the place's y is the distance from
        // the panel's lower edge to the button's lower edge.
        engine::Button& video =
            iconButton(p, "RewardVideoButton", {{0.5f, 0}, kRewardVideoButtonPlace, kButtonSize, {0.5f, 0}},
                       art::ButtonLook::Primary, art::sprite::kIconVideo);
        engine::Button& close =
            iconButton(p, "CloseButton", {{0.5f, 0}, kCloseButtonPlace, kButtonSize, {0.5f, 0}},
                       art::ButtonLook::Secondary, art::sprite::kIconClose);
        score->RewardVideoButton = &video.gameObject();
        score->CloseObjectButton = &close.gameObject();
        // The listeners copy this handle, since `score` is a local of the build step. They test it
        // at every click, so a click that comes when the handle no longer leads to a component
        // does nothing.
        engine::Handle<UIScore> panel = score;
        video.onClick.addListener([panel] {
            if (panel) panel->RewardVideo();
        });
        close.onClick.addListener([panel] {
            if (panel) panel->CloseButton();
        });
    };
    return t;
}

}  // namespace game::panels
