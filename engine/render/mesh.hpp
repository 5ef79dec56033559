// Triangle meshes built by code: primitives and compounds of them, in metres.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/mat4.hpp"
#include "engine/math/vec.hpp"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Color color{1, 1, 1, 1};  // multiplied with the material colour; lets one mesh carry several tints
};

struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// A sphere around a mesh (metres, in the mesh's own space).
struct BoundingSphere {
    Vec3 center;
    float radius = 0;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    uint64_t id = 0;                // unique per mesh, so back-ends can cache uploads

    Bounds bounds() const;
    size_t triangleCount() const { return indices.size() / 3; }
    // Appends another mesh placed by a matrix, tinted.
    void append(const Mesh& other, const Mat4& placement, Color tint = {1, 1, 1, 1});
};

using MeshRef = std::shared_ptr<const Mesh>;

// Primitives centred on the origin unless stated; "segments" is the number of steps around.
namespace meshgen {
Mesh box(Vec3 size);
Mesh sphere(float radius, int segments = 16, int rings = 12);
Mesh capsule(float radius, float height, int segments = 16);  // height total, along Y
Mesh cylinder(float radius, float height, int segments = 16);  // along Y
Mesh cone(float radius, float height, int segments = 16);      // base at y = -height/2, tip at +height/2
Mesh plane(float width, float depth, int divisions = 1);       // in XZ, facing +Y
MeshRef share(Mesh m);                                         // gives the mesh an id and freezes it
}  // namespace meshgen

}  // namespace engine
