// The wizard shield's hit counting, breaking and break effect.
#include "game/enemies/wizard_shield_effect.hpp"

#include "engine/core/world.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

// Passes trigger contacts to shield_rules, which counts them against shieldHealth, and asks it
// each frame whether the shield breaks now. On the break, update plays the sound, leaves the
// explosion and deactivates the shield's own object, in that order.
void WizardShieldEffect::onDestroy() { shield_rules::unwatchColliders(*this, watched_); }

void WizardShieldEffect::start() { isShielActive = true; }

// Handed to shield_rules together with *this, so the downcast holds.
void WizardShieldEffect::collidersChanged(engine::Component& shield) {
    static_cast<WizardShieldEffect&>(shield).watched_.collidersUp = false;
}

void WizardShieldEffect::onTriggerEnter(engine::Collider& other) { shield_rules::countHit(shieldHealth, other); }

void WizardShieldEffect::update() {
    if (!shield_rules::breaksThisFrame(*this, watched_, shieldHealth, isShielActive, trigger, solid_, &collidersChanged))
        return;
    ++breaks_;
    playSound(Sound::ShieldBreak);
    EffectControl();
    gameObject().setActive(false);
}

// Instantiated without a parent, so the explosion stays visible when update deactivates the shield
// right after.
void WizardShieldEffect::EffectControl() {
    if (explosionEffect && explosionEffect->valid())
        world().instantiate(*explosionEffect, transform().position(), transform().rotation());
}

void WizardShieldEffect::reflect(engine::Reflector& r) {
    r.field("shieldHealth", shieldHealth);
    r.field("isShielActive", isShielActive);
}

}  // namespace game
