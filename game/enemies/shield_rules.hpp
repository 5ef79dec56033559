// What the box shield and the wizard's sphere shield share: hit counting and the per-frame up/break rule.
#pragma once

#include <typeinfo>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/core/prefetch_order.hpp"
#include "game/weapons/bullet_settings.hpp"

namespace game::shield_rules {

// The shield's solid collider: the first collider of its shape on the shield's own object.
// The shield builder adds it first; asked every frame of every shield in a horde, that place is
// checked by exact type before the search by cast (which gives the same answer, more slowly).
template <class Shape>
Shape* solidCollider(engine::GameObject& obj) {
    const auto& list = obj.components();
    if (!list.empty()) {
        engine::Component* first = list[0].get();
        if (typeid(*first) == typeid(Shape) && first->isActiveAndEnabled()) return static_cast<Shape*>(first);
    }
    return obj.getComponent<Shape>();
}

// The shields of both kinds in the order they run, each reading ahead for one a few places on.
inline PrefetchOrder& shieldOrder() {
    // Never destroyed: a world torn down during the program's exit still unlists its shields here.
    static auto* order = new PrefetchOrder;
    return *order;
}

// What the per-frame rule reads away from the shield's own component: its object, the object's
// component list and first component (the solid collider, as built), and the trigger.
template <class Shape>
PrefetchOrder::Places placesOf(engine::GameObject& obj, const engine::Handle<Shape>& trigger) {
    PrefetchOrder::Places p;
    p.at[0] = &obj;
    const auto& list = obj.components();
    p.at[1] = list.begin();
    p.at[2] = list.empty() ? nullptr : list[0].get();
    p.at[3] = trigger.get();
    p.handles[0] = trigger.id();
    return p;
}

// A collider entering the trigger lowers the health by its BulletSettings damage, with no floor.
inline void countHit(int& shieldHealth, engine::Collider& other) {
    if (auto* bullet = other.gameObject().getComponent<BulletSettings>()) shieldHealth -= bullet->Damage;
}

// Keeps the shield up while it has health; returns true in the one frame it breaks.
template <class Shape>
bool holdsOrBreaks(engine::GameObject& obj, int shieldHealth, bool& isShielActive,
                   const engine::Handle<Shape>& trigger) {
    Shape* solid = solidCollider<Shape>(obj);
    if (solid && shieldHealth > 0) {
        if (!solid->enabled()) solid->setEnabled(true);
        if (Shape* t = trigger.get(); t && !t->enabled()) t->setEnabled(true);
        isShielActive = true;
        return false;
    }
    if (!isShielActive) return false;
    isShielActive = false;
    return true;
}

}  // namespace game::shield_rules
