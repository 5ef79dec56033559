// Keeps the gun's model (and the muzzle at its barrel's mouth) looking the same whichever of the
// equal Euler forms the aiming leaves on the gun: the joystick's clamp turns the gun over (roll 0 or
// 180 for the same aim), the model follows only the aim direction.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
}

namespace game::controls {

class GunModelUpright : public engine::Component {
    BS_COMPONENT(GunModelUpright)
public:
    float pitchDown = 0;  // degrees the barrel points below the aim, toward the middle of the view
    float roll = 180;     // degrees: the model is built to be seen turned over
    engine::Handle<engine::GameObject> muzzle;
    engine::Vec3 muzzleOnModel;  // metres, the barrel's mouth in the model

    // After the aiming's per-frame work and before the gun's fire routines.
    void lateUpdate() override;
};

// Adds the component to the gun's model (a child of the gun) with the gun's "Muzzle" child, posed as
// the battlefield layout places the model.
void keepGunModelUpright(engine::GameObject& model);

}  // namespace game::controls
