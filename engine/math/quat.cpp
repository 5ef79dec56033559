// Quaternion maths and the Euler decomposition the aiming code depends on.
#include "engine/math/quat.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"

namespace engine {
namespace {
// Builds rotations from Euler degrees, an axis turn or a look direction, then blends, compares and
// reads them back. Trigonometry goes through pmath instead of <cmath>, so results do not hang on
// the C library. eulerAngles undoes exactly the product that euler multiplies together, so the two
// must change as a pair.
constexpr double kD2R = 3.14159265358979323846 / 180.0;
constexpr double kR2D = 180.0 / 3.14159265358979323846;

double wrap360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder such as -1e-20 rounds to exactly 360 once 360 is added.
    if (r >= 360.0) r -= 360.0;
    // Values a rounding step below 360 read as 0, like the angle they stand for.
    if (360.0 - r < 1e-9) r = 0.0;
    return r == 0.0 ? 0.0 : r;
}
}  // namespace

Quat Quat::euler(Vec3 d) {
    // A quaternion holds the sine and cosine of half the angle: a yaw of 90 gives (0, 0.7071, 0,
    // 0.7071).
    double hx = d.x * kD2R * 0.5, hy = d.y * kD2R * 0.5, hz = d.z * kD2R * 0.5;
    Quat qx{pmath::sin(hx), 0, 0, pmath::cos(hx)};
    Quat qy{0, pmath::sin(hy), 0, pmath::cos(hy)};
    Quat qz{0, 0, pmath::sin(hz), pmath::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    double h = degrees * kD2R * 0.5;
    double s = pmath::sin(h);
    // A near-zero axis leaves only w, which normalising turns into no rotation.
    return Quat{n.x * s, n.y * s, n.z * s, pmath::cos(h)}.normalized();
}

Quat Quat::lookRotation(Vec3 dir, Vec3 up) {
    Vec3 f = dir.normalized();
    if (f.sqrLength() == 0.0f) return identity();
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) r = cross(Vec3::forward(), f);  // looking straight up or down
    // Reached when f is parallel to world forward as well, where right is still perpendicular to
    // it.
    if (r.sqrLength() < 1e-10f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    double m00 = r.x, m01 = u.x, m02 = f.x;
    double m10 = r.y, m11 = u.y, m12 = f.y;
    double m20 = r.z, m21 = u.z, m22 = f.z;
    double tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is large here, never one near zero. A
    // half turn about Y has trace -1 and takes the m11 branch: s = 4, y = 1.
    if (tr > 0) {
        double s = std::sqrt(tr + 1.0) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Matrix elements of R = Ry*Rx*Rz that the decomposition needs.
    double m02 = 2 * (x * z + w * y);
    double m12 = 2 * (y * z - w * x);
    double m22 = 1 - 2 * (x * x + y * y);
    double m10 = 2 * (x * y + w * z);
    double m11 = 1 - 2 * (x * x + z * z);
    double m00 = 1 - 2 * (y * y + z * z);
    double m20 = 2 * (x * z - w * y);
    // m12 is minus the sine of the pitch; rounding may push it past 1, where asin gives NaN.
    double sx = std::clamp(-m12, -1.0, 1.0);
    double ax = pmath::asin(sx);
    double ay, az;
    // Within about 0.026 degrees of straight up or down, yaw and roll turn about the same axis and
    // the terms used here vanish.
    if (std::fabs(sx) < 0.9999999) {
        ay = pmath::atan2(m02, m22);
        az = pmath::atan2(m10, m11);
    } else {  // gimbal lock: put all of the turn into yaw
        ay = pmath::atan2(-m20, m00);
        az = 0;
    }
    return Vec3{static_cast<float>(wrap360(ax * kR2D)), static_cast<float>(wrap360(ay * kR2D)),
                static_cast<float>(wrap360(az * kR2D))};
}

Quat Quat::normalized() const {
    double l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12) return identity();
    return {x / l, y / l, z / l, w / l};
}

double dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat nlerp(const Quat& a, const Quat& b, float t) {
    double f = mathf::clamp01(t);
    // q and -q are the same rotation, so flipping b picks the shorter arc.
    double sign = dot(a, b) < 0 ? -1.0 : 1.0;
    Quat r{a.x + (b.x * sign - a.x) * f, a.y + (b.y * sign - a.y) * f, a.z + (b.z * sign - a.z) * f,
           a.w + (b.w * sign - a.w) * f};
    return r.normalized();
}

float angleBetween(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0 to 180.
    double d = std::min(std::fabs(dot(a, b)), 1.0);
    return static_cast<float>(2.0 * pmath::acos(d) * kR2D);
}

}  // namespace engine
