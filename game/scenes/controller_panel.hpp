// The first start's controller-choice template ("ChooseControllerPanel"): a card over the menu with the
// two aiming modes. It leaves the menu's buttons free: playing without choosing keeps swipe-and-tap, and
// the card comes back at the next start until a choice is made.
#pragma once

#include "engine/core/template.hpp"

namespace game::panels {

engine::TemplateRef makeControllerPanel();

}  // namespace game::panels
