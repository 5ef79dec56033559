// The pure rules of aiming: swipe classification, angle clamps and the rate-based turn. Angles in
// degrees as the engine reads them back ([0, 360)); rates in radians per second.
#pragma once

#include "engine/math/vec.hpp"
#include "game/controls/swipe.hpp"

namespace game::aim {

// Direction of a normalised swipe vector. Each straight direction covers the 60 degrees around its
// axis (open bands: a component of exactly +-0.5 is a diagonal), each diagonal the 30 between.
Swipe classifySwipe(engine::Vec2 normalised);
// Whether a direction turns the yaw (left/right part) or the pitch (up/down part).
bool turnsYaw(Swipe s);
bool turnsPitch(Swipe s);
// The finger moved right (yaw step toward the lower yaw) / up (pitch jumps to its limit).
bool movesRight(Swipe s);
bool movesUp(Swipe s);

// (b - a) reduced into (-180, 180].
float shortestAngleDifference(float a, float b);
// Brings an angle read in [0, 360) into [min, max], a range that may straddle 0 (min < 0 < max) or
// lie above 0; outside it, the nearer bound by the shortest difference (a tie gives max).
float clampAngle(float angle, float min, float max);
// Yaw lowered to max when at or above it, then raised to min when at or below it (min wins when the
// bounds cross).
float clampYawLowerWins(float yaw, float min, float max);
// Yaw set to min when at or below it, else to max when at or above it.
float clampYawMinFirst(float yaw, float min, float max);

// Turn rate of one joystick axis: sign(d) * speed * |d|^power / smooth (sign of 0 counts as +1).
float rateTurn(float deflection, float speed, float power, float smooth);

}  // namespace game::aim
