// Which instances a camera can see: the six planes of its view volume and a bounding-sphere test,
// so the renderer hands the GPU only what may land on screen (on software GL every vertex costs).
#pragma once

#include <vector>

#include "engine/math/mat4.hpp"
#include "engine/render/scene_collect.hpp"

namespace engine {

// Planes of the volume a view-projection matrix maps into clip space; a point p is inside plane i
// when dot(normal_i, p) + distance_i >= 0. Normals are unit, so the test takes radii in metres.
struct ViewVolume {
    Vec3 normal[6];
    float distance[6] = {0, 0, 0, 0, 0, 0};

    static ViewVolume fromViewProjection(const Mat4& viewProj);
    // False only when the sphere lies wholly outside some plane (it may still be off screen at a corner).
    bool mayShowSphere(Vec3 center, float radius) const;
};

// The sphere around a mesh's vertices, centred on its bounds.
BoundingSphere boundingSphereOf(const Mesh& mesh);

// Whether an instance of a mesh with local sphere `local`, placed by the instance's matrix, may show.
bool instanceMayShow(const ViewVolume& volume, const BoundingSphere& local, const InstanceData& instance);

// Appends the instances of `batch` that may show to `out`; returns how many it appended.
size_t appendVisible(const ViewVolume& volume, const MeshBatch& batch, std::vector<InstanceData>& out);

}  // namespace engine
