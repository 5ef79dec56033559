// Private to the GL renderer: meshes uploaded once and kept while their owners live.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/gl/gl_common.hpp"
#include "engine/render/mesh.hpp"

namespace engine::gl {

// Instance attributes (locations 3..8) are pointed at the frame's instance buffer per draw, so one
// mesh's arrays serve every batch of it.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    VertexArray vao;
    Buffer vertices, indices;
    GLsizei indexCount = 0;
};

class MeshCache {
public:
    GpuMesh& get(const MeshRef& mesh);
    // Forgets meshes whose last owner is gone.
    void sweep();
    size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace engine::gl
