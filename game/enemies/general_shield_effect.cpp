// The box shield's hit counting and breaking.
#include "game/enemies/general_shield_effect.hpp"

#include "game/audio/sound_effects.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

// Trigger entries lower shieldHealth through the shared shield rules, and update asks those rules
// each frame whether the shield has just broken. A change to a watched collider only clears
// collidersUp, which makes the next update run the full check. onDestroy ends the watches.
void GeneralShieldEffect::onDestroy() { shield_rules::unwatchColliders(*this, watched_); }

void GeneralShieldEffect::start() { isShielActive = true; }

void GeneralShieldEffect::collidersChanged(engine::Component& shield) {
    static_cast<GeneralShieldEffect&>(shield).watched_.collidersUp = false;
}

void GeneralShieldEffect::onTriggerEnter(engine::Collider& other) { shield_rules::countHit(shieldHealth, other); }

void GeneralShieldEffect::update() {
    if (!shield_rules::breaksThisFrame(*this, watched_, shieldHealth, isShielActive, trigger, solid_, &collidersChanged))
        return;
    // The rule has already cleared isShielActive, so one break is counted once.
    ++breaks_;
    playSound(Sound::ShieldBreak);
    gameObject().setActive(false);
}

void GeneralShieldEffect::reflect(engine::Reflector& r) {
    r.field("shieldHealth", shieldHealth);
    r.field("isShielActive", isShielActive);
}

}  // namespace game
