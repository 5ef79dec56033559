// The about page's dancing figures: the king's own model and rig with a dancer's animator, whose four
// dances start on the triggers "ArmHipHop", "HipHop", "Samba" and "Twist".
#pragma once

#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/template.hpp"

namespace game::dancer {

// "Idle" until a dance trigger, then that dance, looping; any later trigger changes the dance.
engine::AnimatorControllerRef controller();
// A figure whose UIAboutUsDancing carries `danceSelect`.
engine::TemplateRef makeTemplate(std::vector<bool> danceSelect);

}  // namespace game::dancer
