// Rotations as unit quaternions (double precision, so Euler read-back is stable), and the engine's
// Euler convention: degrees, (x pitch, y yaw, z roll), applied roll, then pitch, then yaw (R = Ry*Rx*Rz).
#pragma once

#include "engine/math/vec.hpp"

namespace engine {

struct Quat {
    double x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    // Rotation from Euler degrees; see the convention above.
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+Z) points along dir, keeping up as close to `up` as possible.
    static Quat lookRotation(Vec3 dir, Vec3 up = Vec3::up());

    // Reads the rotation back as Euler degrees: x in [-90, 90], every angle reported in [0, 360).
    Vec3 eulerAngles() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;  // rotates v
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    bool operator==(const Quat&) const = default;
};

// Inline: every world position and rotation read multiplies its way down the parent chain.
inline Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vec3 Quat::operator*(Vec3 v) const {
    // No turn (the spawn points, most parents): the formula below would give v exactly, at a cost
    // paid on every level of every world position read.
    if (x == 0 && y == 0 && z == 0) return v;
    // v' = v + 2w(q x v) + 2 q x (q x v)
    double vx = v.x, vy = v.y, vz = v.z;
    double tx = 2 * (y * vz - z * vy), ty = 2 * (z * vx - x * vz), tz = 2 * (x * vy - y * vx);
    return Vec3{static_cast<float>(vx + w * tx + (y * tz - z * ty)),
                static_cast<float>(vy + w * ty + (z * tx - x * tz)),
                static_cast<float>(vz + w * tz + (x * ty - y * tx))};
}

double dot(const Quat& a, const Quat& b);
// Normalised linear interpolation along the shorter arc; the fraction is clamped to [0, 1].
Quat nlerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

}  // namespace engine
