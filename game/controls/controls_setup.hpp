// Puts the aiming controls into the battle scene: the swipe controller, and the joystick widget with
// its knob in the battle canvas.
#pragma once

namespace game::controls {

// Adds the battle-scene extension that builds the controls; call from game::registerGame.
void registerControls();

// The joystick's bounds in this scene, degrees as read back. The gun and camera look toward -Z (yaw
// 180), upright: the pitch range straddles 0, a little up and further down toward the post.
inline constexpr float kJoystickPitchMin = -14;  // looking up
inline constexpr float kJoystickPitchMax = 12;   // looking down
inline constexpr float kJoystickYawMin = 150;
inline constexpr float kJoystickYawMax = 210;

}  // namespace game::controls
