// View-volume planes from the clip-space rows, and sphere tests against them.
#include "engine/render/view_cull.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ViewVolume ViewVolume::fromViewProjection(const Mat4& vp) {
    // Clip space keeps -w <= x, y, z <= w: each bound is row 3 plus or minus row 0, 1 or 2.
    ViewVolume v;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Vec3 n{vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1), vp.at(3, 2) + sign * vp.at(row, 2)};
        float d = vp.at(3, 3) + sign * vp.at(row, 3);
        const float len = n.length();
        if (len > 0) {
            n = n * (1 / len);
            d /= len;
        }
        v.normal[i] = n;
        v.distance[i] = d;
    }
    return v;
}

bool ViewVolume::mayShowSphere(Vec3 c, float r) const {
    for (int i = 0; i < 6; ++i)
        if (dot(normal[i], c) + distance[i] < -r) return false;
    return true;
}

BoundingSphere boundingSphereOf(const Mesh& mesh) {
    if (mesh.vertices.empty()) return {};
    const Bounds b = mesh.bounds();
    BoundingSphere s{b.center(), 0};
    for (const Vertex& v : mesh.vertices) s.radius = std::max(s.radius, distance(v.position, s.center));
    return s;
}

bool instanceMayShow(const ViewVolume& volume, const BoundingSphere& local, const InstanceData& d) {
    const float* m = d.model;  // column-major
    const Vec3 c{m[0] * local.center.x + m[4] * local.center.y + m[8] * local.center.z + m[12],
                 m[1] * local.center.x + m[5] * local.center.y + m[9] * local.center.z + m[13],
                 m[2] * local.center.x + m[6] * local.center.y + m[10] * local.center.z + m[14]};
    // The largest stretch of the placement's axes bounds how far the sphere can grow.
    const float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    const float scale = std::sqrt(std::max({sx, sy, sz}));
    return volume.mayShowSphere(c, local.radius * scale);
}

size_t appendVisible(const ViewVolume& volume, const MeshBatch& batch, std::vector<InstanceData>& out) {
    const size_t before = out.size();
    for (const InstanceData& d : batch.instances)
        if (instanceMayShow(volume, batch.bounds, d)) out.push_back(d);
    return out.size() - before;
}

}  // namespace engine
