// Sky, shadow map and instanced mesh drawing.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/gl_passes.hpp"
#include "engine/render/gl/gl_shaders.hpp"
#include "engine/render/shadow_fit.hpp"

namespace engine::gl {

namespace {
// Draws the shadow map, the sky and batches of instanced meshes, feeding the instances from one
// shared buffer. upload packs them batch after batch, culled when a volume is given, and records
// where each batch starts and how many it has. drawShadows does its own upload for the light's
// volume, so upload must run again for the camera before draw. draw needs the same batches, in the
// same order, as the last upload, and takes the matrix and texel size that drawShadows filled in.
constexpr GLsizei kInstanceStride = sizeof(InstanceData);
// 16 + 4 + 4 floats make 96 bytes. bindInstances spells out the offsets within them, so both must
// change together.
static_assert(sizeof(InstanceData) == 24 * sizeof(float), "instance layout: matrix, colour, emissive");

void setMat4(GLuint p, const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(p, name), 1, GL_FALSE, m.m.data()); }
void setVec3(GLuint p, const char* name, Vec3 v) { glUniform3f(uniform(p, name), v.x, v.y, v.z); }

// The matrix is stored by columns, so its translation sits in elements 12 to 14.
Vec3 instancePosition(const InstanceData& d) { return {d.model[12], d.model[13], d.model[14]}; }
}  // namespace

bool MeshPass::init(std::string* error) {
    mesh_.reset(buildProgram(shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error));
    if (!mesh_.get()) return false;
    shadow_.reset(buildProgram(shaders::kShadowVertex, shaders::kShadowFragment, "shadow", error));
    if (!shadow_.get()) return false;
    sky_.reset(buildProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error));
    if (!sky_.get()) return false;
    instances_.reset(genBuffer());
    // A core profile refuses to draw without a vertex array bound, even when no attributes are
    // read, as for the sky.
    empty_.reset(genVertexArray());
    return true;
}

// Offsets count instances, not bytes: batches with 3, 0 and 5 visible instances get offsets 0, 3
// and 3, and a total of 8. Empty batches keep their entry so that indexes still match the batch
// list.
void MeshPass::upload(const std::vector<MeshBatch>& batches, const ViewVolume* view) {
    offsets_.clear();
    counts_.clear();
    visible_.clear();
    culled_ = view != nullptr;
    size_t total = 0;
    for (const MeshBatch& b : batches) {
        offsets_.push_back(total);
        const size_t n = view ? appendVisible(*view, b, visible_) : b.instances.size();
        counts_.push_back(n);
        total += n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    // Orphan last upload's storage, then fill it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(total, 1) * kInstanceStride), nullptr,
                 GL_STREAM_DRAW);
    if (view) {
        if (total > 0)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(total * kInstanceStride), visible_.data());
        return;
    }
    // Without culling nothing is gathered in visible_; each batch's own array is copied straight
    // to its place.
    for (size_t i = 0; i < batches.size(); ++i)
        if (counts_[i] > 0)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offsets_[i] * kInstanceStride),
                            static_cast<GLsizeiptr>(counts_[i] * kInstanceStride), batches[i].instances.data());
}

// The CPU copy of what upload sent for batch i. Without culling it points into the caller's
// batches, which must not have changed since.
const InstanceData* MeshPass::uploaded(const std::vector<MeshBatch>& batches, size_t i) const {
    return culled_ ? visible_.data() + offsets_[i] : batches[i].instances.data();
}

// Moves the attribute pointers to the batch's first instance, since GL 3.3 and GLES 3.0 have no
// base instance for draws. With first = 3 the base is 288, the matrix columns start at 288, 304,
// 320 and 336, and the last two attributes at 352 and 368. The pointers capture the buffer bound
// at the time, so it is bound first.
void MeshPass::bindInstances(GpuMesh& g, size_t first) {
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    const size_t base = first * kInstanceStride;
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + c * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 64));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 80));
}

// Returns false with the outputs untouched when shadows are off. Otherwise the shadow framebuffer
// and its viewport stay bound, so the caller must bind the scene target again. drawCalls is added
// to, not reset.
bool MeshPass::drawShadows(const std::vector<MeshBatch>& batches, const ViewInfo& v, const LightInfo& l,
                           const render::QualityProfile& q, Mat4& shadowMatrix, float& texel, int& drawCalls) {
    if (q.shadowMapSize <= 0 || !l.sunShadows) return false;
    if (shadowSize_ != q.shadowMapSize) {
        shadowSize_ = q.shadowMapSize;
        shadowMap_.reset(genTexture());
        glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling then returns the result of a depth comparison rather than the depth itself, as
        // a shadow sampler requires.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        shadowFbo_.reset(genFramebuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, and desktop GL can call the framebuffer incomplete if a
        // colour buffer stays selected.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    CameraFrustum cam{v.position, v.rotation, v.fieldOfView, v.aspect};
    // Nothing past the camera's far plane is seen, so covering it would only waste map resolution.
    const float farDist = std::min(q.shadowDistance, v.farPlane);
    ShadowFit fit = fitShadow(cam, v.nearPlane, farDist, l.sunForward, shadowSize_, 60);
    texel = 1.0f / static_cast<float>(shadowSize_);
    // Only casters inside the map's own volume can land in it (the rest the clipper would drop).
    const ViewVolume lightVolume = ViewVolume::fromViewProjection(fit.lightViewProj);
    upload(batches, &lightVolume);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back faces into the map: thin parts still cast, and lit faces do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glUseProgram(shadow_.get());
    setMat4(shadow_.get(), "uLightViewProj", fit.lightViewProj);
    for (size_t i = 0; i < batches.size(); ++i) {
        const MeshBatch& b = batches[i];
        // Batches that cast no shadow were uploaded all the same; skipping them only here keeps
        // offsets_ in step with the batch indexes.
        if (!b.castShadows || counts_[i] == 0) continue;
        GpuMesh& g = meshes_.get(b.mesh);
        bindInstances(g, offsets_[i]);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(counts_[i]));
        ++drawCalls;
    }
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    // Brings clip coordinates from -1..1 to the 0..1 of texture and depth values: -1 gives -0.5 +
    // 0.5 = 0, and 1 gives 0.5 + 0.5 = 1.
    Mat4 remap;
    for (int i = 0; i < 3; ++i) {
        remap.at(i, i) = 0.5f;
        remap.at(i, 3) = 0.5f;
    }
    shadowMatrix = remap * fit.lightViewProj;
    return true;
}

// Neither tests nor writes depth, so it has to come before the meshes or it would paint over them.
// Depth testing and culling stay off afterwards; draw turns them on again.
void MeshPass::drawSky(const ViewInfo& v, const LightInfo& l) {
    if (!l.sky) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.get());
    setMat4(sky_.get(), "uInvViewProj", v.viewProj.inverse());
    setVec3(sky_.get(), "uCameraPos", v.position);
    setVec3(sky_.get(), "uHorizon", l.fogColor);
    setVec3(sky_.get(), "uZenith", l.skyTop);
    setVec3(sky_.get(), "uSunDir", -l.sunForward);
    setVec3(sky_.get(), "uSunColor", l.sunColor);
    glBindVertexArray(empty_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // A depth clear obeys this mask too, so leaving it off would stop later clears from working.
    glDepthMask(GL_TRUE);
}

void MeshPass::draw(const std::vector<MeshBatch>& batches, const ViewInfo& v, const LightInfo& l, bool shadows,
                    const Mat4& shadowMatrix, float texel, int taps, int& drawCalls, size_t& triangles) {
    const GLuint p = mesh_.get();
    glUseProgram(p);
    setMat4(p, "uViewProj", v.viewProj);
    setVec3(p, "uSunDir", -l.sunForward);
    setVec3(p, "uSunColor", l.sunColor);
    setVec3(p, "uAmbientSky", l.ambientSky);
    setVec3(p, "uAmbientGround", l.ambientGround);
    setVec3(p, "uCameraPos", v.position);
    setVec3(p, "uFogColor", l.fogColor);
    glUniform2f(uniform(p, "uFogRange"), l.fogStart, l.fogEnd);
    glUniform1f(uniform(p, "uFogOn"), l.fog ? 1.0f : 0.0f);
    // Zero taps stand for no shadows; texture 0 is then bound in place of the map.
    glUniform1i(uniform(p, "uShadowTaps"), shadows ? taps : 0);
    setMat4(p, "uShadowMatrix", shadowMatrix);
    glUniform1f(uniform(p, "uShadowTexel"), texel);
    glUniform1i(uniform(p, "uShadowMap"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.get() : 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in the engine's left-handed space, which is
    // clockwise once projected.
    glFrontFace(GL_CW);

    // Serves both the opaque and the transparent round. The mesh cache is asked again each time,
    // so a mesh is uploaded when first drawn.
    auto drawBatch = [&](size_t i) {
        const MeshBatch& b = batches[i];
        GpuMesh& g = meshes_.get(b.mesh);
        bindInstances(g, offsets_[i]);
        glUniform1i(uniform(p, "uUnlit"), b.unlit ? 1 : 0);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(counts_[i]));
        ++drawCalls;
        // A mesh of 36 indices drawn for 10 instances adds 12 * 10 = 120.
        triangles += static_cast<size_t>(g.indexCount / 3) * counts_[i];
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    std::vector<std::pair<float, size_t>> transparent;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (counts_[i] == 0) continue;
        if (batches[i].transparent) {
            // A transparent batch is ordered as a whole by its farthest instance: one with
            // instances at 4 and 9 counts as 9 and is drawn before a batch whose farthest is 6.
            float far = 0;
            const InstanceData* first = uploaded(batches, i);
            for (const InstanceData* d = first; d != first + counts_[i]; ++d)
                far = std::max(far, distance(instancePosition(*d), v.position));
            transparent.push_back({far, i});
            continue;
        }
        drawBatch(i);
    }
    std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target keeps its coverage: 0.5 over an opaque 1 gives 0.5 +
    // 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but write no depth, so they cannot cut
    // out others drawn after them.
    glDepthMask(GL_FALSE);
    for (auto& [d, i] : transparent) drawBatch(i);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::gl
