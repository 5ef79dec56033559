// What a frame draws, gathered from the world without any graphics API: cameras, the sun, the
// mesh renderers grouped into instanced batches (one per mesh and surface kind), and the emitters.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/mat4.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class World;
class Camera;
class Light;
class ParticleSystem;
class SceneLighting;

struct InstanceData {
    float model[16];  // column-major local-to-world matrix
    Color color;      // material colour
    Color emissive;
};

// Every visible renderer of one mesh with the same surface kind; the colours ride on each instance,
// so skeletons that differ only by tint still share one draw call.
struct MeshBatch {
    MeshRef mesh;
    bool transparent = false;
    bool unlit = false;
    bool castShadows = true;
    int keyFlags = 0;  // the surface bits the batch is keyed by, with the mesh
    BoundingSphere bounds;  // the mesh's, found once when the batch is made
    std::vector<InstanceData> instances;
};

struct SceneView {
    std::vector<Camera*> cameras;  // enabled, lowest depth first
    Light* sun = nullptr;          // the first enabled directional light
    Mat4 sunToWorld;
    const SceneLighting* lighting = nullptr;
    std::vector<MeshBatch> batches;
    std::vector<ParticleSystem*> emitters;
    size_t renderers = 0;  // mesh renderers and posed parts gathered into the batches

    void clear();

    // Where each batch key sits in `batches`; kept between frames with the batches' storage, so a
    // steady scene gathers without allocating.
    struct Key {
        const Mesh* mesh;
        int flags;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.mesh) ^ static_cast<size_t>(k.flags); }
    };
    std::unordered_map<Key, size_t, KeyHash> batchIndex;
};

// Walks every root object active in the hierarchy; `view` keeps its storage between frames.
void collectScene(World& world, SceneView& view);

}  // namespace engine
