// The camera rig's glide between the menu and battle places, and the default rotations after a start.
#pragma once

#include "engine/core/component.hpp"
#include "engine/math/vec.hpp"

namespace game {

class CameraMove : public engine::Component {
    BS_COMPONENT(CameraMove)
public:
    float portraitMenuY = 5.72f;    // metres, height of the menu place in portrait
    float portraitMenuZ = -13.67f;  // metres, world Z of the menu place in portrait
    float landscapeMenuY = 6.5f;
    float landscapeMenuZ = -20;

    // Re-applies the battle manager's start rotations of the rig and the gun until they hold.
    void SetCameraDefault();
    bool applyingDefaults() const { return defaultActive; }

    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    bool defaultActive = false;
    engine::Vec3 targetRotationCamera;
    engine::Vec3 targetRotationBullet;
    float rotSpeed = 2;
};

// Whether a transform's Euler angles, read back, hold the rotation `target` names. The triples are
// compared as rotations (within a thousandth of a degree), so a target outside [0, 360), or one whose
// read-back is another triple for the same rotation, still counts as held.
bool rotationHolds(engine::Vec3 readBack, engine::Vec3 target);

}  // namespace game
