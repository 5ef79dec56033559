// What the box shield and the wizard's sphere shield share: hit counting and the per-frame up/break rule.
#pragma once

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/weapons/bullet_settings.hpp"

namespace game::shield_rules {

// The shield's solid collider: the first collider of its shape on the shield's own object (one
// asked to be destroyed no longer counts). `seen` keeps the last one found: components are only ever
// added after the others, so while that one is still up (active, enabled, not being destroyed)
// nothing can stand before it and it is the answer; otherwise the object is searched again. A horde
// asks this every frame of every shield, and the kept one spares it the object and its list.
template <class Shape>
Shape* solidCollider(engine::GameObject& obj, engine::Handle<Shape>& seen) {
    if (Shape* kept = seen.get(); kept && kept->isActiveAndEnabled()) return kept;
    Shape* found = obj.getComponent<Shape>();
    seen = found;
    return found;
}

// What a shield knows of its colliders between frames, so that a shield at rest (up, with
// health) reads nothing beyond its own first lines: the world tells it when either watched
// collider is enabled, disabled or destroyed, and the health, the up flag and the trigger field,
// which anyone may write, sit in the shield itself and are read every frame.
struct Watched {
    bool collidersUp = false;  // both were up at the last full check and neither changed since
    engine::HandleId trigger;  // the trigger watched (the field may be pointed elsewhere)
    engine::HandleId solid;    // the solid collider watched
};

// True when the per-frame rule would change nothing: the solid collider last found is still up
// (the only way down is a change the world tells of: its object's activity is the shield's own),
// the trigger watched is the trigger and still enabled (or gone, which it stays), and the shield
// holds with health.
template <class Shape>
bool atRest(const Watched& w, int shieldHealth, bool isShielActive, const engine::Handle<Shape>& trigger) {
    return w.collidersUp && shieldHealth > 0 && isShielActive && trigger.id() == w.trigger;
}

// After a full check that left the shield up: watches its solid collider and its trigger (anew if
// they are others than before) and notes whether both are up now.
template <class Shape>
void watchColliders(engine::Component& shield, Watched& w, const engine::Handle<Shape>& solidSeen,
                    const engine::Handle<Shape>& trigger, engine::World::WatchCall changed) {
    Shape* solid = solidSeen.get();
    Shape* t = trigger.get();
    const engine::HandleId solidId = engine::Handle<Shape>(solid).id();
    if (solidId != w.solid || trigger.id() != w.trigger) {
        engine::World& world = shield.world();
        world.unwatch(w.solid, shield);
        world.unwatch(w.trigger, shield);
        if (solid) world.watch(*solid, shield, changed);
        if (t) world.watch(*t, shield, changed);
        w.solid = solidId;
        w.trigger = trigger.id();
    }
    w.collidersUp = solid && solid->isActiveAndEnabled() && (!t || t->enabled());
}

// Ends the watches (the shield is going).
inline void unwatchColliders(engine::Component& shield, Watched& w) {
    shield.world().unwatch(w.solid, shield);
    shield.world().unwatch(w.trigger, shield);
    w = {};
}

// A collider entering the trigger lowers the health by its BulletSettings damage, with no floor.
inline void countHit(int& shieldHealth, engine::Collider& other) {
    if (auto* bullet = other.gameObject().getComponent<BulletSettings>()) shieldHealth -= bullet->Damage;
}

// Keeps the shield up while it has health; returns true in the one frame it breaks.
template <class Shape>
bool holdsOrBreaks(engine::GameObject& obj, int shieldHealth, bool& isShielActive,
                   const engine::Handle<Shape>& trigger, engine::Handle<Shape>& solidSeen) {
    Shape* solid = solidCollider<Shape>(obj, solidSeen);
    if (solid && shieldHealth > 0) {
        if (!solid->enabled()) solid->setEnabled(true);
        if (Shape* t = trigger.get(); t && !t->enabled()) t->setEnabled(true);
        // Written only when it changes: a horde's shields at rest then leave their lines clean.
        if (!isShielActive) isShielActive = true;
        return false;
    }
    if (!isShielActive) return false;
    isShielActive = false;
    return true;
}

// The per-frame rule of a shield that watches its colliders: nothing while at rest, else the full
// check, after which a shield that stays up watches (anew) what it found. True in the frame it breaks.
template <class Shape>
bool breaksThisFrame(engine::Component& shield, Watched& w, int shieldHealth, bool& isShielActive,
                     const engine::Handle<Shape>& trigger, engine::Handle<Shape>& solidSeen,
                     engine::World::WatchCall changed) {
    if (atRest(w, shieldHealth, isShielActive, trigger)) return false;
    if (holdsOrBreaks(shield.gameObject(), shieldHealth, isShielActive, trigger, solidSeen)) return true;
    if (shieldHealth > 0) watchColliders(shield, w, solidSeen, trigger, changed);
    return false;
}

}  // namespace game::shield_rules
