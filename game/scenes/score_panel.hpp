// The score panel's template ("ScorePanel"): times, labels, the rewarded-video offer and the close button.
#pragma once

#include "engine/core/template.hpp"
#include "engine/math/vec.hpp"

namespace game::panels {

// Anchored places of the two buttons along the panel's bottom edge, canvas units. The close button
// takes the video button's place when no video is offered.
inline constexpr engine::Vec2 kRewardVideoButtonPlace{0, 20};
inline constexpr engine::Vec2 kCloseButtonPlace{0, 190};

engine::TemplateRef makeScorePanel();

}  // namespace game::panels
