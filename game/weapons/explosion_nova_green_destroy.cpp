// Delayed self-removal of effects.
#include "game/weapons/explosion_nova_green_destroy.hpp"

#include "engine/core/world.hpp"

namespace game {

void ExplosionNovaGreenDestroy::start() { startRoutine(destroyAfterDelay()); }

engine::Routine ExplosionNovaGreenDestroy::destroyAfterDelay() {
    // The routine pauses here for destroyTime, then removes the whole object, not just this
    // component.
    co_await engine::WaitForSeconds{destroyTime};
    world().destroy(&gameObject());
}

}  // namespace game
