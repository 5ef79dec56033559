// Following another object's activity.
#include "game/art/shown_with.hpp"

#include "engine/core/game_object.hpp"

namespace game::art {

// Copies the source's activity in the hierarchy to the shown object, at start and in each late
// update, writing only on a change and doing nothing while either handle is empty.
void ShownWith::start() { follow(); }

void ShownWith::lateUpdate() { follow(); }

void ShownWith::follow() {
    engine::GameObject* s = source.get();
    engine::GameObject* target = shown.get();
    if (!s || !target) return;
    const bool on = s->activeInHierarchy();
    if (target->activeSelf() != on) target->setActive(on);
}

void ShownWith::reflect(engine::Reflector& r) {
    r.ref("source", source);
    r.ref("shown", shown);
}

}  // namespace game::art
