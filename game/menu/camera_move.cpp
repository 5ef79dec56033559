// Per-frame glide and default-rotation hold of the camera rig.
#include "game/menu/camera_move.hpp"

#include "engine/core/game_object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quat.hpp"
#include "engine/time/time.hpp"
#include "game/core/battle_manager.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// Largest angle, in degrees, between a read-back rotation and its target that still counts as equal.
constexpr float kHoldToleranceDegrees = 1e-3f;
}  // namespace

// Compares turns rather than components, because one rotation has several Euler spellings: a
// read-back of 350 degrees about an axis matches a target of -10, though the numbers differ by
// 360.
bool rotationHolds(engine::Vec3 readBack, engine::Vec3 target) {
    return engine::angleBetween(engine::Quat::euler(readBack), engine::Quat::euler(target)) <= kHoldToleranceDegrees;
}

// Only stores the targets and raises the flag; update does the turning. Without a BattleManager
// the previous targets stay and are applied again.
void CameraMove::SetCameraDefault() {
    if (BattleManager* battle = BattleManager::Instance) {
        targetRotationCamera = battle->startCameraRotation;
        targetRotationBullet = battle->bulletManagerRotation;
    }
    defaultActive = true;
}

void CameraMove::update() {
    MenuManager* menu = MenuManager::Instance;
    BattleManager* battle = BattleManager::Instance;
    if (!menu || !battle) return;
    engine::GameObject* place = menu->CameraStartMoveForBattle ? menu->BattleCameraTransform.get()
                                                               : menu->MenuCameraTransform.get();
    // Each frame covers a fraction of the distance left, so the rig slows as it nears the place:
    // at speed 5 and a 0.02 s frame the fraction is 0.1, and 10 units shrink to 9, then 8.1.
    if (place)
        transform().setPosition(engine::mathf::lerp(transform().position(), place->transform().position(),
                                                    engine::Time::deltaTime() * menu->CameraMoveSpeed));
    // The glide above used the place as it stood; the new place counts from the next frame.
    if (engine::GameObject* menuPlace = menu->MenuCameraTransform.get())
        menuPlace->transform().setPosition(battle->deviceOrientationLandscape
                                               ? engine::Vec3{0, landscapeMenuY, landscapeMenuZ}
                                               : engine::Vec3{0, portraitMenuY, portraitMenuZ});
    // The hold comes after the glide, so the position keeps following its place whether or not a
    // default rotation is pending.
    if (!defaultActive) return;
    engine::GameObject* holder = battle->CameraHolder.get();
    engine::GameObject* gun = battle->bulletManager.get();
    if (holder) holder->transform().setEulerAngles(targetRotationCamera);
    if (gun) gun->transform().setEulerAngles(targetRotationBullet);
    // Read back after the write: if either object does not hold its target, the flag stays up and
    // both are written again next frame. A missing object counts as holding, or its absence would
    // keep the flag up.
    const bool holderHolds = !holder || rotationHolds(holder->transform().eulerAngles(), targetRotationCamera);
    const bool gunHolds = !gun || rotationHolds(gun->transform().eulerAngles(), targetRotationBullet);
    if (holderHolds && gunHolds) defaultActive = false;
}

void CameraMove::reflect(engine::Reflector& r) {
    // The reflector gets copies of the flag, targets and rotSpeed, so nothing it writes can
    // disturb a running hold; the menu offsets are passed as the members themselves.
    bool active = defaultActive;
    r.field("defaultActive", active);
    r.field("portraitMenuY", portraitMenuY);
    r.field("portraitMenuZ", portraitMenuZ);
    r.field("landscapeMenuY", landscapeMenuY);
    r.field("landscapeMenuZ", landscapeMenuZ);
    engine::Vec3 cam = targetRotationCamera, gun = targetRotationBullet;
    r.field("targetRotationCamera", cam);
    r.field("targetRotationBullet", gun);
    float speed = rotSpeed;
    r.field("rotSpeed", speed);
}

}  // namespace game
