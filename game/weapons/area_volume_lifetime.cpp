// The area volume's life: in place, out of the way, gone.
#include "game/weapons/area_volume_lifetime.hpp"

#include "engine/core/world.hpp"

namespace game {

namespace {
// Far below the battlefield, where nothing lives.
constexpr engine::Vec3 kOutOfTheWay{0, -10000, 0};
}  // namespace

void AreaVolumeLifetime::start() { startRoutine(run()); }

engine::Routine AreaVolumeLifetime::run() {
    co_await engine::WaitForSeconds{lifetime};
    transform().setPosition(kOutOfTheWay);
    co_await engine::WaitForSeconds{exitGrace};
    world().destroy(&gameObject());
}

}  // namespace game
