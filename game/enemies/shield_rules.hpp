// What the box shield and the wizard's sphere shield share: hit counting and the per-frame up/break rule.
#pragma once

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/core/prefetch_order.hpp"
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

// The shields of both kinds in the order they run, each reading ahead for one a few places on.
inline PrefetchOrder& shieldOrder() {
    // Never destroyed: a world torn down during the program's exit still unlists its shields here.
    static auto* order = new PrefetchOrder;
    return *order;
}

// Where a collider's owner and enabled flags lie, the only part of it the per-frame rule reads: past
// its vtable pointer and handle. A component starts anywhere in a line (heap blocks are 16-byte
// aligned), so its start is the wrong line to ask for whenever it sits in a line's last 16 bytes.
inline const void* flagsOf(const engine::Component* c) {
    return c ? reinterpret_cast<const char*>(c) + 3 * sizeof(void*) : nullptr;
}

// What the per-frame rule reads away from the shield's own component: its solid collider (the
// first of its shape on the object, as built, kept in `solidSeen` for the rule) and the trigger.
template <class Shape>
PrefetchOrder::Places placesOf(engine::GameObject& obj, const engine::Handle<Shape>& trigger,
                               engine::Handle<Shape>& solidSeen) {
    PrefetchOrder::Places p;
    Shape* solid = solidCollider<Shape>(obj, solidSeen);
    p.at[0] = flagsOf(solid);
    p.at[1] = flagsOf(trigger.get());
    p.handles[0] = engine::Handle<Shape>(solid).id();
    p.handles[1] = trigger.id();
    return p;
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

}  // namespace game::shield_rules
