// Where things stand on the battlefield (metres, Euler degrees). The player looks toward -Z; the enemies
// come from far down -Z; the king stands in front of the menu camera and walks off toward them.
#pragma once

#include "engine/math/vec.hpp"

namespace game::layout {

// Layer of the ground and scenery; the aiming ray casts look for it.
inline constexpr int kMapLayer = 9;
// Scene tags; BattleValues' mapTag and bulletManagerTag name the same by default.
inline constexpr const char* kMapTag = "Map";
inline constexpr const char* kBulletManagerTag = "BULLETMANAGER";

// The camera rig in the menu (portrait place; the rig moves it by orientation) and in battle.
inline constexpr engine::Vec3 kMenuCameraPlace{0, 5.72f, -13.67f};
inline constexpr engine::Vec3 kBattleCameraPlace{0, 2.4f, -20};
// Rig rotation at the start: yaw 180 faces -Z; the pitch stays on the 345..359 side of 0/360 that the
// swipe aiming steps within.
inline constexpr engine::Vec3 kCameraStartEuler{359, 180, 0};
// The camera on the rig's first child looks down by this much, so the rig's pitch range frames the field:
// at the start pitch the view looks 7 degrees down, the spawn row and the enemies' walk in the middle
// of the screen and the ones that reach the post still in view; the swipe's other pitch looks 7 up.
inline constexpr float kCameraPitchDown = 8;
inline constexpr float kFieldOfView = 54;  // degrees, portrait

// The gun, under the rig: low on the right, under a right thumb, so the middle lane stays clear; facing
// -Z the way the joystick aiming puts it ((180, 0, 0), read back as (0, 180, 180)).
inline constexpr engine::Vec3 kGunLocalPosition{0.1f, -0.25f, 0.58f};
inline constexpr engine::Vec3 kGunEuler{180, 0, 0};
// The gun's model inside it, pitched down as far as the camera looks down (the gun is turned over,
// so down is a negative pitch), slimmed so the barrel does not hide the field, and where its barrel's
// mouth is on the model.
inline constexpr engine::Vec3 kGunModelEuler{-kCameraPitchDown, 0, 0};
inline constexpr engine::Vec3 kGunModelScale{0.3f, 0.3f, 0.42f};
inline constexpr engine::Vec3 kMuzzleOnModel{0, 0, 0.64f};
inline constexpr engine::Vec3 kAimTargetLocalPosition{0, 0, 25};

// The player stands on the ground under the battle place.
inline constexpr engine::Vec3 kPlayerPosition{0, 0, -20};

// The king's place in the menu, facing the camera (yaw 0 faces +Z).
// Far enough that the landscape menu place, higher and nearer (CameraMove's defaults), still shows
// him whole above the play button.
inline constexpr engine::Vec3 kKingStart{0, 0, -35};

// The spawn parent and its three spawn points (local offsets), facing the player: 54-57 m out, so the
// first skeletons walk into tap reach (35 m) soon after the camera settles, and close enough to the
// middle that all three lanes stay in view on the narrowest portrait screen (20:9). The battlefield
// table places the points again, with their paths; these are the places before it does.
inline constexpr engine::Vec3 kSpawnParent{0, 0, -74};
inline constexpr engine::Vec3 kSpawnPointOffsets[3] = {{-8, 0, 0}, {0, 0, -3}, {8, 0, 0}};

// The ground: centre and size of its box.
inline constexpr engine::Vec3 kGroundCenter{0, 0, -50};
inline constexpr engine::Vec3 kGroundSize{160, 1, 220};

// Where the dancing figures of the about page stand, beside the king.
inline constexpr engine::Vec3 kDancePivot{3.5f, 0, -33};

}  // namespace game::layout
