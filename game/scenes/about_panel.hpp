// The about panel's template ("AboutUsPanel"): the studio's texts and addresses, high on the screen so the
// dancing figures beside the king stay in view.
#pragma once

#include "engine/core/template.hpp"

namespace game::panels {

engine::TemplateRef makeAboutPanel();

}  // namespace game::panels
