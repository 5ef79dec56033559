// The score panel: the best and last times, the rewarded-video offer after a loss, and the close button.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UIScore : public engine::Component {
    BS_COMPONENT(UIScore)
public:
    engine::Handle<engine::Text> ScoreHeaderText;
    engine::Handle<engine::Text> HightScoreText;
    engine::Handle<engine::Text> HightScoreTimeText;
    engine::Handle<engine::Text> LastScoreText;
    engine::Handle<engine::Text> LastScoreTimeText;
    engine::Handle<engine::GameObject> RewardVideoButton;
    engine::Handle<engine::GameObject> CloseObjectButton;  // has a RectTransform

    // Close button: finishes the battle (nothing when none runs), then closes the panels.
    void CloseButton();
    // Video button: asks the menu manager for a rewarded video.
    void RewardVideo();
    // Whether the panel offers the video: on a lost run not yet continued by one.
    static bool videoOffered();

    void awake() override;
    void start() override;
    void reflect(engine::Reflector& r) override;

private:
    void SetLanguage();
};

// What a score slot shows for a stored formatted time: five spaces, then the time or "-" when none.
std::string scoreSlotText(const std::string& stored);

}  // namespace game
