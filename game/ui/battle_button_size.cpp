// Scaling the battle's buttons.
#include "game/ui/battle_button_size.hpp"

#include <algorithm>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "game/core/pref_keys.hpp"

namespace game {

// Maps the slider's 0 to 1 onto a scale of 0.8 to 1.2, so 0.5 gives 1.0; values outside are
// clamped first.
float buttonScaleFor(float sliderValue) { return 0.8f + 0.4f * std::clamp(sliderValue, 0.0f, 1.0f); }

float storedButtonSize() {
    engine::PrefStore& prefs = engine::prefs();
    auto entry = prefs.find(prefkeys::TempButtonSize);
    // The type is tested as well, so an entry stored as something other than a float yields the
    // default.
    return entry && entry->type == engine::PrefStore::Type::Float ? prefs.getFloat(prefkeys::TempButtonSize)
                                                                   : kDefaultButtonSize;
}

void BattleButtonSize::start() { apply(storedButtonSize()); }

void BattleButtonSize::apply(float sliderValue) {
    const float scale = buttonScaleFor(sliderValue);
    // Only the difference is added, which preserves scaling from elsewhere: going from 1.0 to 1.2
    // adds 0.2 to x and y.
    const float change = scale - applied_;
    applied_ = scale;
    if (change == 0) return;
    for (const auto& b : buttons)
        if (b) b->transform().setLocalScale(b->transform().localScale() + engine::Vec3{change, change, 0});
}

void BattleButtonSize::reflect(engine::Reflector& r) { r.field("appliedScale", applied_); }

}  // namespace game
