// Bounding-sphere fit of the shadow view with texel snapping.
#include "engine/render/shadow_fit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace engine {

void frustumCorners(const CameraFrustum& c, float n, float f, Vec3 out[8]) {
    const float t = std::tan(c.fieldOfView * mathf::kDeg2Rad / 2);
    int k = 0;
    for (float d : {n, f})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) out[k++] = c.position + c.rotation * Vec3{sx * t * c.aspect * d, sy * t * d, d};
}

ShadowFit fitShadow(const CameraFrustum& camera, float n, float f, Vec3 sunForward, int mapSize, float casterReach) {
    Vec3 corners[8];
    frustumCorners(camera, n, f, corners);
    Vec3 center{};
    for (Vec3 p : corners) center += p;
    center = center / 8.0f;
    float radius = 0;
    for (Vec3 p : corners) radius = std::max(radius, distance(p, center));
    // Round the radius up so the box size (and so the texel size) changes only in steps.
    radius = std::ceil(radius);

    Vec3 fwd = sunForward.normalized();
    Vec3 upHint = std::fabs(fwd.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Vec3 right = cross(upHint, fwd).normalized();
    Vec3 up = cross(fwd, right);

    ShadowFit fit;
    fit.texelSize = 2 * radius / static_cast<float>(std::max(mapSize, 1));
    // The box centre in light space, snapped to the texel grid.
    float cx = dot(center, right), cy = dot(center, up), cz = dot(center, fwd);
    if (fit.texelSize > 0) {
        cx = std::floor(cx / fit.texelSize) * fit.texelSize;
        cy = std::floor(cy / fit.texelSize) * fit.texelSize;
    }
    Mat4 view;
    const Vec3 rows[3] = {right, up, fwd};
    for (int r = 0; r < 3; ++r) {
        view.at(r, 0) = rows[r].x;
        view.at(r, 1) = rows[r].y;
        view.at(r, 2) = rows[r].z;
    }
    view.at(0, 3) = -cx;
    view.at(1, 3) = -cy;
    view.at(2, 3) = -cz;
    Mat4 proj = Mat4::orthographic(-radius, radius, -radius, radius, -radius - casterReach, radius);
    fit.lightViewProj = proj * view;
    return fit;
}

}  // namespace engine
