// The leaderboard button of the menu and its podium icon.
#include "game/services/leaderboard_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/disabled_look.hpp"
#include "game/art/palette.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/services/google_play_api.hpp"

namespace game {

namespace {
constexpr float kMargin = 36;      // canvas units, as the battle's options button
constexpr float kButtonSize = 128;

// A podium of three gold steps, the tallest in the middle, drawn over the round plate.
void podium(engine::Transform& button) {
    struct Step {
        const char* name;
        float x, height;
    };
    constexpr Step kSteps[] = {{"Second", -26, 34}, {"First", 0, 52}, {"Third", 26, 24}};
    for (const Step& s : kSteps) {
        engine::Image& step = ui::image(button, s.name, {{0.5f, 0.5f}, {s.x, -26}, {24, s.height}, {0.5f, 0}},
                                        art::palette::kGold);
        step.raycastTarget = false;
    }
}
}  // namespace

void LeaderboardButton::update() {
    if (auto* button = gameObject().getComponent<engine::Button>())
        button->interactable = GooglePlayAPI::Instance && GooglePlayAPI::Instance->signedIn();
}

void addLeaderboardButton(engine::GameObject& menuCanvas) {
    engine::Button& b = ui::button(menuCanvas.transform(), "LeaderboardButton",
                                   {{1, 1}, {-kMargin, -kMargin}, {kButtonSize, kButtonSize}, {1, 1}}, "", {1, 1, 1, 1});
    art::styleButton(b, art::ButtonLook::Round);
    podium(b.transform());
    b.interactable = false;  // until the sign-in at start succeeds
    b.gameObject().addComponent<LeaderboardButton>();
    b.gameObject().addComponent<art::DisabledLook>();
    b.onClick.addListener([] {
        if (GooglePlayAPI* api = GooglePlayAPI::Instance) api->OnLeaderboardClick();
    });
}

}  // namespace game
