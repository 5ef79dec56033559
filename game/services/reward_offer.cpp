// Following the rewarded video's readiness on the score panel's video button.
#include "game/services/reward_offer.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/disabled_look.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/ui/ui_score.hpp"

namespace game {

// Makes the score panel's video button follow the ad network. Each update enables it only if the
// network reports the manager's reward id ready; a missing menu, manager or network disables it.
// withRewardVideoOffer() attaches this by wrapping the panel's template.
void RewardVideoOffer::update() {
    const MenuManager* menu = MenuManager::Instance;
    const AdsManager* ads = menu ? menu->gameObject().getComponent<AdsManager>() : nullptr;
    if (auto* button = gameObject().getComponent<engine::Button>())
        button->interactable = ads && ads->network && ads->network->IsReady(ads->rewardId);
}

engine::TemplateRef withRewardVideoOffer(engine::TemplateRef scorePanel) {
    if (!scorePanel) return scorePanel;
    auto t = std::make_shared<engine::Template>();
    t->name = scorePanel->name;
    // The wrapped build runs first because the button is looked up on the finished panel.
    // Capturing scorePanel by value keeps that template available for later builds.
    t->build = [scorePanel](engine::GameObject& root) {
        scorePanel->build(root);
        UIScore* score = root.getComponent<UIScore>();
        if (!score || !score->RewardVideoButton) return;
        engine::GameObject& button = *score->RewardVideoButton;
        button.addComponent<RewardVideoOffer>();
        if (!button.getComponent<art::DisabledLook>()) button.addComponent<art::DisabledLook>();
    };
    return t;
}

}  // namespace game
