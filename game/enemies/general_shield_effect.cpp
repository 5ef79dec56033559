// The box shield's hit counting and breaking.
#include "game/enemies/general_shield_effect.hpp"

#include "game/audio/sound_effects.hpp"
#include "game/enemies/shield_rules.hpp"

namespace game {

// A world torn down skips the hooks; the order must still never hold a dead shield.
GeneralShieldEffect::~GeneralShieldEffect() { shield_rules::shieldOrder().remove(listed_); }

void GeneralShieldEffect::onDestroy() { shield_rules::shieldOrder().remove(listed_); }

void GeneralShieldEffect::start() {
    isShielActive = true;
    shield_rules::shieldOrder().add(listed_, shield_rules::placesOf(gameObject(), trigger, solid_));
}

void GeneralShieldEffect::onTriggerEnter(engine::Collider& other) { shield_rules::countHit(shieldHealth, other); }

void GeneralShieldEffect::update() {
    shield_rules::shieldOrder().prefetchAfter(listed_);
    if (!shield_rules::holdsOrBreaks(gameObject(), shieldHealth, isShielActive, trigger, solid_)) return;
    ++breaks_;
    playSound(Sound::ShieldBreak);
    gameObject().setActive(false);
}

void GeneralShieldEffect::reflect(engine::Reflector& r) {
    r.field("shieldHealth", shieldHealth);
    r.field("isShielActive", isShielActive);
}

}  // namespace game
