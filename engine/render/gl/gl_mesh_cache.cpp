// Uploading meshes into vertex arrays.
#include "engine/render/gl/gl_mesh_cache.hpp"

#include <cstddef>

namespace engine::gl {

// Uploads a mesh to its own vertex array on first request and returns the same buffers after that.
// Entries are keyed by address but hold only a weak reference, so the cache keeps no mesh alive;
// get checks the owner before reuse and sweep drops expired entries. Later edits to a mesh that is
// already cached are not uploaded.
static_assert(sizeof(Vertex) == 40, "the vertex layout below assumes Vertex is 10 packed floats");

namespace {
// Compares ownership rather than addresses, which still works after the weak reference has
// expired.
bool sameOwner(const std::weak_ptr<const Mesh>& w, const MeshRef& m) { return !w.owner_before(m) && !m.owner_before(w); }
}  // namespace

// The mesh must not be null. The returned reference survives later insertions, but not the erasing
// of its entry.
GpuMesh& MeshCache::get(const MeshRef& mesh) {
    auto it = meshes_.find(mesh.get());
    // A new mesh may reuse a freed one's address: the owner check tells them apart.
    if (it != meshes_.end() && sameOwner(it->second.source, mesh)) return it->second;
    if (it != meshes_.end()) meshes_.erase(it);
    GpuMesh g;
    g.source = mesh;
    g.vao.reset(genVertexArray());
    g.vertices.reset(genBuffer());
    g.indices.reset(genBuffer());
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return meshes_[mesh.get()] = std::move(g);
}

void MeshCache::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (it->second.source.expired())
            it = meshes_.erase(it);
        else
            ++it;
}

}  // namespace engine::gl
