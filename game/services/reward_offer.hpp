// The score panel's video button while no rewarded video can be shown: greyed and inert, so it
// never looks live while a press would do nothing; it turns live once the video has loaded.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/template.hpp"

namespace game {

class RewardVideoOffer : public engine::Component {
    BS_COMPONENT(RewardVideoOffer)
public:
    void update() override;
};

// The score panel's template with RewardVideoOffer on its video button.
engine::TemplateRef withRewardVideoOffer(engine::TemplateRef scorePanel);

}  // namespace game
