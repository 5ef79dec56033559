// The ads: the end-of-battle ad, and the rewarded video that continues a lost run once per battle.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/time/routine.hpp"
#include "packages/ad_network/ad_network.hpp"

namespace game {

// Sits on the menu manager's object; the battle manager reaches it there for the end-of-battle ad.
class AdsManager : public engine::Component {
    BS_COMPONENT(AdsManager)
public:
    std::string placementId = "bannerPlacement";  // banner placement; only ShowBannerWhenReady asks for it
    std::string rewardId = "rewardedVideo";       // the rewarded-video placement
    engine::Handle<adnet::AdNetwork> network;     // the ad network's SDK

    // The default placement, when it is ready (the battle's end-of-game routine calls it).
    void ShowAds();
    // The rewarded video, when it is ready; its result comes to AdCallbackhanler.
    void ShowAdReward();
    // Checks every 0.5 s of game time until the banner placement is ready; shows nothing.
    engine::Routine ShowBannerWhenReady();

    const std::string& gameId() const { return gameID; }

    void start() override;
    void reflect(engine::Reflector& r) override;

private:
    void AdCallbackhanler(adnet::ShowResult showResult);

    // The id the ad network issued for this game: a setting, not a secret.
    std::string gameID = "4718203";
    bool testMode = false;
};

}  // namespace game
