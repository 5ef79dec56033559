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

double dot(const Quat& a, const Quat& b);
// Normalised linear interpolation along the shorter arc; the fraction is clamped to [0, 1].
Quat nlerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float angleBetween(const Quat& a, const Quat& b);

}  // namespace engine
