// The gun model's pose from the gun's aim direction.
#include "game/controls/gun_model_upright.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/math/quat.hpp"
#include "game/scenes/battlefield_layout.hpp"

namespace game::controls {

void GunModelUpright::lateUpdate() {
    engine::Transform* gun = transform().parent();
    if (!gun) return;
    const engine::Vec3 f = gun->forward();
    const float yaw = engine::pmath::atan2(f.x, f.z) * engine::mathf::kRad2Deg;
    const float pitch = engine::pmath::asin(std::fmax(-1.0f, std::fmin(1.0f, -f.y))) * engine::mathf::kRad2Deg;
    const engine::Quat pose = engine::Quat::euler(pitch + pitchDown, yaw, roll);
    transform().setRotation(pose);
    if (muzzle) muzzle->transform().setPosition(transform().position() + pose * muzzleOnModel);
}

void keepGunModelUpright(engine::GameObject& model) {
    auto* c = model.addComponent<GunModelUpright>();
    // The model is pitched down inside the gun by the layout's amount; turned over, down is negative.
    c->pitchDown = -layout::kGunModelEuler.x;
    c->muzzleOnModel = layout::kMuzzleOnModel;
    if (engine::Transform* gun = model.transform().parent())
        if (engine::Transform* m = gun->find("Muzzle")) c->muzzle = &m->gameObject();
}

}  // namespace game::controls
