// Canvas triangles over the finished scene, from the sprite page and the glyph page.
#include <cstddef>

#include "engine/render/gl/gl_passes.hpp"
#include "engine/render/gl/gl_shaders.hpp"
#include "engine/render/glyph_cache.hpp"
#include "engine/render/sprite_atlas.hpp"

namespace engine::gl {

bool UiPass::init(std::string* error) {
    program_.reset(buildProgram(shaders::kUiVertex, shaders::kUiFragment, "ui", error));
    if (!program_.get()) return false;
    vao_.reset(genVertexArray());
    vertices_.reset(genBuffer());
    glBindVertexArray(vao_.get());
    // The pointers below record this buffer in the vertex array, so draw() can refill the same
    // buffer without describing the layout again.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    sprites_.reset(genTexture());
    glyphs_.reset(genTexture());
    for (GLuint t : {sprites_.get(), glyphs_.get()}) {
        glBindTexture(GL_TEXTURE_2D, t);
        // The default minifying filter expects mipmaps, and none are uploaded; without a plain
        // filter the textures would be incomplete and sample as black. Clamping stops the filter
        // from blending in the opposite edge of the page.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void UiPass::upload() {
    // Glyph rows hold one byte per pixel, so the default alignment of 4 would misread any row
    // whose length isn't a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A changed version sends the whole page again; an unchanged one costs only the comparison.
    // Either page may be missing, and is then skipped.
    if (atlas && atlas->version() != spriteVersion_) {
        spriteVersion_ = atlas->version();
        glBindTexture(GL_TEXTURE_2D, sprites_.get());
        const PixelImage& page = atlas->page();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.rgba.data());
    }
    if (glyphCache && glyphCache->version() != glyphVersion_) {
        glyphVersion_ = glyphCache->version();
        glBindTexture(GL_TEXTURE_2D, glyphs_.get());
        const int n = text::GlyphCache::kPageSize;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, glyphCache->page().data());
    }
}

void UiPass::draw(const UiDrawList& list, int width, int height, int& drawCalls) {
    // An empty list returns before any GL state is touched.
    if (list.vertices.empty()) return;
    upload();
    const GLuint p = program_.get();
    glUseProgram(p);
    glUniform2f(uniform(p, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    // Sampler unit 0 matches the texture unit made active before the batches.
    glUniform1i(uniform(p, "uTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own source factor so an opaque frame stays opaque: half-transparent over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // Batches are drawn strictly in list order. With the depth test off, that order alone decides
    // what lies on top, so they can't be regrouped by page to save texture changes.
    for (const UiBatch& b : list.batches) {
        const bool glyphs = b.page == UiBatch::Page::Glyphs;
        glBindTexture(GL_TEXTURE_2D, glyphs ? glyphs_.get() : sprites_.get());
        glUniform1i(uniform(p, "uCoverage"), glyphs ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawCalls;
    }
    glBindVertexArray(0);
    // Blending goes off and depth testing back on for the passes of the next frame; face culling
    // stays off.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::gl
