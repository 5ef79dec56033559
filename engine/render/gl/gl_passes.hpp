// Private to the GL renderer: the passes a frame is drawn with.
#pragma once

#include <string>
#include <vector>

#include "engine/math/mat4.hpp"
#include "engine/render/gl/gl_common.hpp"
#include "engine/render/gl/gl_mesh_cache.hpp"
#include "engine/render/pixel_image.hpp"
#include "engine/render/render_quality.hpp"
#include "engine/render/scene_collect.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/view_cull.hpp"

namespace engine::gl {

// What the passes need to know of the camera being drawn.
struct ViewInfo {
    Mat4 view, proj, viewProj;
    Vec3 position, right, up;
    float fieldOfView = 60, aspect = 1, nearPlane = 0.3f, farPlane = 1000;
    Quat rotation;
};

// The scene's light: sun direction and colour, ambient, fog and sky colours.
struct LightInfo {
    Vec3 sunForward{0, -1, 0};  // the way the light travels
    Vec3 sunColor{1, 1, 1};     // colour times intensity
    bool sunShadows = true;
    Vec3 ambientSky{0.5f, 0.55f, 0.65f}, ambientGround{0.25f, 0.22f, 0.2f};
    bool fog = false;
    Vec3 fogColor{0.6f, 0.65f, 0.7f};
    float fogStart = 40, fogEnd = 220;
    Vec3 skyTop{0.3f, 0.4f, 0.6f};
    bool sky = false;  // false: the camera's background colour fills the view
};

class MeshPass {
public:
    bool init(std::string* error);
    // Sun's depth from the batches that cast shadows (it uploads the instances in the map's volume);
    // returns the world-to-map matrix (with the [0, 1] remap), or false when shadows are off.
    bool drawShadows(const std::vector<MeshBatch>& batches, const ViewInfo& v, const LightInfo& l,
                     const render::QualityProfile& q, Mat4& shadowMatrix, float& texel, int& drawCalls);
    void drawSky(const ViewInfo& v, const LightInfo& l);
    // Puts the batches' instances in the instance buffer: all of them, or with `view` only those
    // that may show in it. The passes draw what the last upload put there.
    void upload(const std::vector<MeshBatch>& batches, const ViewVolume* view = nullptr);
    // Opaque batches, then transparent ones far to near.
    void draw(const std::vector<MeshBatch>& batches, const ViewInfo& v, const LightInfo& l, bool shadows,
              const Mat4& shadowMatrix, float texel, int taps, int& drawCalls, size_t& triangles);
    MeshCache& meshes() { return meshes_; }

private:
    void bindInstances(GpuMesh& g, size_t firstInstance);
    // The instances of batch i as the last upload put them in the buffer.
    const InstanceData* uploaded(const std::vector<MeshBatch>& batches, size_t i) const;
    MeshCache meshes_;
    Program mesh_, shadow_, sky_;
    Buffer instances_;
    VertexArray empty_;
    Framebuffer shadowFbo_;
    Texture shadowMap_;
    int shadowSize_ = 0;
    std::vector<size_t> offsets_;        // first instance of each batch in the instance buffer
    std::vector<size_t> counts_;         // instances of each batch there
    std::vector<InstanceData> visible_;  // a culled upload's instances, batch after batch
    bool culled_ = false;                // the last upload was a culled one
};

class ParticlePass {
public:
    bool init(std::string* error);
    size_t draw(const std::vector<ParticleSystem*>& emitters, const ViewInfo& v, int& drawCalls);

private:
    Program program_;
    VertexArray vao_;
    Buffer corners_, instances_;
    std::vector<float> additive_, alpha_;
};

// A video picture over the whole view, fitted inside it (bars where the shapes differ).
class VideoPass {
public:
    bool init(std::string* error);
    // Uploads the picture when `serial` differs from the last one drawn, then draws it.
    void draw(const PixelImage& picture, uint64_t serial, int width, int height, int& drawCalls);

private:
    Program program_;
    VertexArray vao_;
    Texture texture_;
    uint64_t serial_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
};

class UiPass {
public:
    // The pages drawn from; the backend points these at the shared atlas and its glyph cache.
    const SpriteAtlas* atlas = nullptr;
    const text::GlyphCache* glyphCache = nullptr;

    bool init(std::string* error);
    void draw(const UiDrawList& list, int width, int height, int& drawCalls);

private:
    void upload();
    Program program_;
    VertexArray vao_;
    Buffer vertices_;
    Texture sprites_, glyphs_;
    uint64_t spriteVersion_ = 0, glyphVersion_ = 0;
};

}  // namespace engine::gl
