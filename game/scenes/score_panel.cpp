// Layout and bindings of the score panel.
#include "game/scenes/score_panel.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/ui/ui_score.hpp"

namespace game::panels {

namespace {
constexpr engine::Vec2 kPanelSize{900, 1100};
constexpr engine::Color kLabel{0.95f, 0.85f, 0.55f, 1};
}  // namespace

engine::TemplateRef makeScorePanel() {
    auto t = std::make_shared<engine::Template>();
    t->name = "ScorePanel";
    t->build = [](engine::GameObject& root) {
        auto* rt = root.addComponent<engine::RectTransform>();
        rt->sizeDelta = kPanelSize;
        engine::Transform& p = root.transform();
        // A dimmer far larger than any screen, so the panel is modal: it takes every touch around it.
        ui::image(p, "Backdrop", {{0.5f, 0.5f}, {0, 0}, {20000, 20000}}, {0, 0, 0, 0.6f});
        ui::stretched(p, "Window").addComponent<engine::Image>()->color = {0.12f, 0.1f, 0.14f, 0.95f};
        auto* score = root.addComponent<UIScore>();
        score->ScoreHeaderText =
            &ui::text(p, "ScoreHeaderText", {{0.5f, 1}, {0, -90}, {800, 110}}, "SCORE", 80, kLabel);
        score->HightScoreText =
            &ui::text(p, "HightScoreText", {{0.5f, 1}, {0, -250}, {800, 80}}, "HIGH SCORE", 56, kLabel);
        score->HightScoreTimeText = &ui::text(p, "HightScoreTimeText", {{0.5f, 1}, {0, -340}, {800, 90}}, "", 64);
        score->LastScoreText =
            &ui::text(p, "LastScoreText", {{0.5f, 1}, {0, -470}, {800, 80}}, "LAST SCORE", 56, kLabel);
        score->LastScoreTimeText = &ui::text(p, "LastScoreTimeText", {{0.5f, 1}, {0, -560}, {800, 90}}, "", 64);
        engine::Button& video =
            ui::button(p, "RewardVideoButton", {{0.5f, 0}, kRewardVideoButtonPlace, {640, 140}, {0.5f, 0}},
                       "CONTINUE (VIDEO)", {0.2f, 0.55f, 0.25f, 1});
        engine::Button& close = ui::button(p, "CloseButton", {{0.5f, 0}, kCloseButtonPlace, {640, 140}, {0.5f, 0}},
                                           "CLOSE", {0.55f, 0.2f, 0.2f, 1});
        score->RewardVideoButton = &video.gameObject();
        score->CloseObjectButton = &close.gameObject();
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
