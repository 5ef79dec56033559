// Private to the GL renderer: the shader bodies (the version line is added per context).
#pragma once

namespace engine::gl::shaders {

// Instanced lit meshes. Attributes: 0 position, 1 normal, 2 vertex colour, 3-6 model matrix columns,
// 7 instance colour, 8 instance emissive.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, from the sun, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Full-screen sky gradient behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing particle quads. Attributes: 0 corner, 1 centre and size, 2 colour, 3 stretch vector.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Canvas triangles in screen pixels. Attributes: 0 position, 1 uv, 2 colour.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// A video picture over the camera's view. No attributes: the quad comes from the vertex id and uRect.
extern const char* const kVideoVertex;
extern const char* const kVideoFragment;

}  // namespace engine::gl::shaders
