// The wizard shield's hit counting, breaking and break effect.
#include "game/enemies/wizard_shield_effect.hpp"

#include "engine/core/world.hpp"
#include "game/audio/sound_effects.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

// A world torn down skips the hooks; the order must still never hold a dead shield.
WizardShieldEffect::~WizardShieldEffect() { shield_rules::shieldOrder().remove(listed_); }

void WizardShieldEffect::onDestroy() { shield_rules::shieldOrder().remove(listed_); }

void WizardShieldEffect::start() {
    isShielActive = true;
    shield_rules::shieldOrder().add(listed_, shield_rules::placesOf(gameObject(), trigger, solid_));
}

void WizardShieldEffect::onTriggerEnter(engine::Collider& other) { shield_rules::countHit(shieldHealth, other); }

void WizardShieldEffect::update() {
    shield_rules::shieldOrder().prefetchAfter(listed_);
    if (!shield_rules::holdsOrBreaks(gameObject(), shieldHealth, isShielActive, trigger, solid_)) return;
    ++breaks_;
    playSound(Sound::ShieldBreak);
    EffectControl();
    gameObject().setActive(false);
}

void WizardShieldEffect::EffectControl() {
    if (explosionEffect && explosionEffect->valid())
        world().instantiate(*explosionEffect, transform().position(), transform().rotation());
}

void WizardShieldEffect::reflect(engine::Reflector& r) {
    r.field("shieldHealth", shieldHealth);
    r.field("isShielActive", isShielActive);
}

}  // namespace game
