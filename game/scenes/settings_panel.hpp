// The settings panel's template ("SettingsPanel"): sound, language, quality, controller, button size,
// save, exit and restart; one column on a tall screen, two on a wide one.
#pragma once

#include <memory>

#include "engine/core/template.hpp"
#include "game/ui/language_table.hpp"

namespace game::panels {

// The language list shows each language of `table` under its own name.
engine::TemplateRef makeSettingsPanel(std::shared_ptr<const LanguageTable> table);

}  // namespace game::panels
