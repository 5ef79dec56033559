// Swipe classification, angle clamps and the rate-based turn.
#include "game/controls/aim_rules.hpp"

#include <cmath>

#include "engine/math/portable_math.hpp"

namespace game {

// Pure functions that turn finger and joystick input into aiming decisions, with no state between
// calls. A swipe vector is first classified into a direction, and the predicates then tell which
// axes that direction turns and which way. The clamps keep the resulting angles within their
// limits, and the joystick has its own rate formula.
const char* swipeName(Swipe s) {
    switch (s) {
        case Swipe::None: return "None";
        case Swipe::Up: return "Up";
        case Swipe::Down: return "Down";
        case Swipe::Left: return "Left";
        case Swipe::Right: return "Right";
        case Swipe::UpLeft: return "UpLeft";
        case Swipe::UpRight: return "UpRight";
        case Swipe::DownLeft: return "DownLeft";
        case Swipe::DownRight: return "DownRight";
    }
    return "None";
}

}  // namespace game

namespace game::aim {

Swipe classifySwipe(engine::Vec2 v) {
    const bool narrowX = v.x > -0.5f && v.x < 0.5f;
    const bool narrowY = v.y > -0.5f && v.y < 0.5f;
    // The straight directions must be tested before the diagonals: (0.3, 0.95) is Up, yet it would
    // also pass the UpRight test. (0.5, 0.87) is not narrow and does become UpRight.
    if (v.y > 0 && narrowX) return Swipe::Up;
    if (v.y < 0 && narrowX) return Swipe::Down;
    if (v.x < 0 && narrowY) return Swipe::Left;
    if (v.x > 0 && narrowY) return Swipe::Right;
    if (v.y > 0 && v.x < 0) return Swipe::UpLeft;
    if (v.y > 0 && v.x > 0) return Swipe::UpRight;
    if (v.y < 0 && v.x < 0) return Swipe::DownLeft;
    if (v.y < 0 && v.x > 0) return Swipe::DownRight;
    // A zero vector fails every test above and ends here.
    return Swipe::None;
}

// Diagonals satisfy both this and turnsPitch, so they turn both axes.
bool turnsYaw(Swipe s) { return s != Swipe::None && s != Swipe::Up && s != Swipe::Down; }
bool turnsPitch(Swipe s) { return s != Swipe::None && s != Swipe::Left && s != Swipe::Right; }
bool movesRight(Swipe s) { return s == Swipe::Right || s == Swipe::UpRight || s == Swipe::DownRight; }
bool movesUp(Swipe s) { return s == Swipe::Up || s == Swipe::UpLeft || s == Swipe::UpRight; }

float shortestAngleDifference(float a, float b) {
    // fmod keeps the sign of its first operand, hence the correction below: from 350 to 10 gives
    // -340, then 20; from 10 to 350 gives 340, then -20.
    float d = std::fmod(b - a, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

namespace {
bool outside(float a, float min, float max) { return a < min || a > max; }
float nearerBound(float angle, float min, float max) {
    return std::fabs(shortestAngleDifference(angle, min)) < std::fabs(shortestAngleDifference(angle, max)) ? min : max;
}
}  // namespace

float clampAngle(float angle, float min, float max) {
    if (min < 0 && max > 0 && outside(angle, min, max)) {
        // One turn down maps readings just below 360 to negative angles. For [-40, 40], 350
        // becomes -10 and is kept; 200 becomes -160, still outside, and the nearer bound is -40.
        angle -= 360.0f;
        if (outside(angle, min, max)) return nearerBound(angle, min, max);
    } else if (min > 0 && outside(angle, min, max)) {
        // Serves ranges that run past 360: for [300, 400], 20 becomes 380 and is kept.
        angle += 360.0f;
        if (outside(angle, min, max)) return nearerBound(angle, min, max);
    }
    return angle < min ? min : (angle > max ? max : angle);
}

// With crossed bounds, min 50 and max 40, a yaw of 60 drops to 40 and is then raised to 50;
// clampYawMinFirst returns 40 for the same input.
float clampYawLowerWins(float yaw, float min, float max) {
    if (yaw >= max) yaw = max;
    if (yaw <= min) yaw = min;
    return yaw;
}

float clampYawMinFirst(float yaw, float min, float max) {
    if (yaw <= min) return min;
    if (yaw >= max) return max;
    return yaw;
}

float rateTurn(float d, float speed, float power, float smooth) {
    const float sign = d >= 0 ? 1.0f : -1.0f;
    // The power is taken of |d| because a negative base with a fractional exponent gives NaN; the
    // sign is put back afterwards. With d -0.5, speed 2, power 2 and smooth 4 the rate is -0.125.
    // smooth must not be 0.
    return sign * speed * engine::pmath::pow(std::fabs(d), power) / smooth;
}

}  // namespace game::aim
