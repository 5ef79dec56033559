// The ad network's screen, drawn by the game: a house ad for the game's own features over everything,
// with its countdown, and for the rewarded video a progress bar, a skip control and a close at the end.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "packages/ad_network/ad_network.hpp"

namespace engine {
class GameObject;
class Transform;
class Text;
class Image;
class Slider;
}  // namespace engine

namespace game {

// Sits on a full-screen object that is the root canvas's last child, so the ad covers every panel;
// the built screen takes every touch while it is open.
class AdScreen : public engine::Component, public adnet::AdPresenter {
    BS_COMPONENT(AdScreen)
public:
    engine::Handle<adnet::AdNetwork> network;

    void open(const adnet::AdView& view) override;
    void refresh(const adnet::AdView& view) override;
    void close() override;
    bool isOpen() const { return static_cast<bool>(screen_); }

    ~AdScreen() override;
    void awake() override;
    void reflect(engine::Reflector& r) override;

private:
    void build(const adnet::AdView& view);
    void buildAdvert(engine::Transform& screen);
    void buildVideoControls(engine::Transform& screen);
    void buildInterstitialControls(engine::Transform& screen);
    void showFeature(int index);

    engine::Handle<engine::GameObject> screen_;
    engine::Handle<engine::Text> countdown_;
    engine::Handle<engine::Slider> progress_;
    engine::Handle<engine::GameObject> skipButton_;
    engine::Handle<engine::GameObject> closeButton_;
    engine::Handle<engine::Image> featureIcon_;
    engine::Handle<engine::Text> featureTitle_;
    engine::Handle<engine::Text> featureLine_;
    engine::Handle<engine::Text> rewardLine_;
    int feature_ = -1;
    int opened_ = 0;
};

}  // namespace game
