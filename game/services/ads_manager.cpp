// Initialising the ad network, showing its placements and acting on the rewarded video's result.
#include "game/services/ads_manager.hpp"

#include "game/core/battle_manager.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// How often ShowBannerWhenReady looks, game seconds.
constexpr float kBannerCheckSeconds = 0.5f;
}  // namespace

void AdsManager::start() {
    if (network) network->Initialize(gameID, testMode);
}

void AdsManager::ShowAds() {
    if (network && network->IsReady()) network->Show();
}

void AdsManager::ShowAdReward() {
    engine::Handle<AdsManager> self = this;
    adnet::ShowOptions options;
    options.resultCallback = [self](adnet::ShowResult result) {
        if (self) self->AdCallbackhanler(result);
    };
    if (network && network->IsReady(rewardId)) network->Show(rewardId, std::move(options));
}

void AdsManager::AdCallbackhanler(adnet::ShowResult showResult) {
    BattleManager* battle = BattleManager::Instance;
    MenuManager* menu = MenuManager::Instance;
    if (!battle || !menu) return;
    if (showResult != adnet::ShowResult::Finished) {
        battle->GameFinish();
        return;
    }
    // Only a lost run can be continued: a result arriving after the battle has already ended
    // (or while the player still lives) must not bring a battle back to life in the menu.
    if (!menu->TOBATTLE || battle->ALIVE) return;
    menu->RewardVideoShowed = true;
    battle->RewardVideoForGameContinues(false);
}

engine::Routine AdsManager::ShowBannerWhenReady() {
    while (!network || !network->IsReady(placementId)) co_await engine::WaitForSeconds{kBannerCheckSeconds};
}

void AdsManager::reflect(engine::Reflector& r) {
    r.field("placementId", placementId);
    r.field("rewardId", rewardId);
    r.ref("network", network);
    std::string id = gameID;
    bool test = testMode;
    r.field("gameID", id);
    r.field("testMode", test);
}

}  // namespace game
