// The intro's picture on the camera's near plane: one texture, re-uploaded only when a new frame comes.
#include <algorithm>

#include "engine/render/gl/gl_passes.hpp"
#include "engine/render/gl/gl_shaders.hpp"
#include "engine/render/pixel_image.hpp"

namespace engine::gl {

// Draws one RGBA picture as a quad, as large as the view allows. init builds the program, the
// vertex array and the texture's sampling state, and has to succeed before draw is called. draw
// uploads pixels only when the caller's serial differs from the remembered one, but works out the
// quad at every call, so a resized view needs no new upload.
bool VideoPass::init(std::string* error) {
    program_.reset(buildProgram(shaders::kVideoVertex, shaders::kVideoFragment, "video", error));
    if (!program_.get()) return false;
    vao_.reset(genVertexArray());
    texture_.reset(genTexture());
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void VideoPass::draw(const PixelImage& picture, uint64_t serial, int width, int height, int& drawCalls) {
    if (picture.empty() || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, texture_.get());
    if (serial != serial_) {
        serial_ = serial;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage is allocated anew only when the size changes; a frame of the same size
        // overwrites it in place.
        if (picture.width != textureWidth_ || picture.height != textureHeight_) {
            textureWidth_ = picture.width;
            textureHeight_ = picture.height;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         picture.rgba.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            picture.rgba.data());
        }
    }
    // Fit the picture inside the view, keeping its shape.
    const float view = static_cast<float>(width) / static_cast<float>(height);
    const float clip = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    // A 1920x1080 picture in a 1024x768 view has clip 1.78 and view 1.33, so sx is 1 and sy 0.75:
    // full width, with bars above and below.
    const float sx = clip < view ? clip / view : 1.0f;
    const float sy = clip < view ? 1.0f : view / clip;
    const GLuint p = program_.get();
    glUseProgram(p);
    glUniform4f(uniform(p, "uRect"), -sx, -sy, sx, sy);
    glUniform1i(uniform(p, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++drawCalls;
}

}  // namespace engine::gl
