// Every emitter's particles in two instanced draws: glowing (additive) and smoky (alpha blended).
#include "engine/render/gl/gl_passes.hpp"
#include "engine/render/gl/gl_shaders.hpp"
#include "engine/render/particles.hpp"

namespace engine::gl {

namespace {
constexpr int kFloatsPerParticle = 12;  // centre + size, colour, stretch
}

bool ParticlePass::init(std::string* error) {
    program_.reset(buildProgram(shaders::kParticleVertex, shaders::kParticleFragment, "particle", error));
    if (!program_.get()) return false;
    // The vertex array remembers which buffer each attribute pointer was set from, so the corner
    // layout is recorded once here and draw() has only to bind the array.
    vao_.reset(genVertexArray());
    corners_.reset(genBuffer());
    instances_.reset(genBuffer());
    // Two triangles of a unit square centred on the origin: a corner scaled by a particle's size
    // gives a quad exactly that wide.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, corners_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Attributes 1 to 3 step once per instance, not per vertex. Their pointers are left to draw(),
    // which sets them with the instance buffer bound.
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return true;
}

// Returns the particles drawn from both sets together and raises drawCalls by one for each set
// that isn't empty.
size_t ParticlePass::draw(const std::vector<ParticleSystem*>& emitters, const ViewInfo& v, int& drawCalls) {
    additive_.clear();
    alpha_.clear();
    for (const ParticleSystem* e : emitters) {
        auto& out = e->settings.blend == ParticleSettings::Blend::Additive ? additive_ : alpha_;
        for (const Particle& p : e->particles()) {
            Color c = e->colorOf(p);
            if (c.a <= 0.003f) continue;
            Vec3 s = p.velocity * e->settings.stretch;
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, e->sizeOf(p), c.r, c.g, c.b, c.a, s.x, s.y,
                                   s.z, 0.0f});
        }
    }
    // With 24 floats in one set and 12 in the other, the total is 36 / 12 = 3 particles.
    const size_t total = (additive_.size() + alpha_.size()) / kFloatsPerParticle;
    if (total == 0) return 0;

    const GLuint p = program_.get();
    glUseProgram(p);
    glUniformMatrix4fv(uniform(p, "uViewProj"), 1, GL_FALSE, v.viewProj.m.data());
    glUniform3f(uniform(p, "uCameraPos"), v.position.x, v.position.y, v.position.z);
    glUniform3f(uniform(p, "uCameraRight"), v.right.x, v.right.y, v.right.z);
    glUniform3f(uniform(p, "uCameraUp"), v.up.x, v.up.y, v.up.z);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: solid surfaces hide particles, while unsorted particles
    // never cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    const GLsizei stride = kFloatsPerParticle * sizeof(float);
    auto drawSet = [&](const std::vector<float>& data, GLenum dstFactor) {
        if (data.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // The factors ZERO and ONE for alpha leave the frame's own alpha untouched; only colour is
        // blended.
        glBlendFuncSeparate(GL_SRC_ALPHA, dstFactor, GL_ZERO, GL_ONE);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(data.size() / kFloatsPerParticle));
        ++drawCalls;
    };
    // Smoke goes first, so that glow adds light on top of it and isn't covered by it.
    drawSet(alpha_, GL_ONE_MINUS_SRC_ALPHA);
    drawSet(additive_, GL_ONE);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return total;
}

}  // namespace engine::gl
