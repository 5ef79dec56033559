// Frame buffers, resolve, read-back and presentation.
#include "engine/render/gl/gl_frame_target.hpp"

#include <algorithm>

namespace engine::gl {

// Keeps an offscreen frame: a plain framebuffer with a colour texture, and a multisampled twin
// when more than one sample is granted. ensure has to run first, as the other methods use its
// buffers and size. The scene is drawn after bindScene, resolve copies it to the plain buffer, and
// the interface follows after bindOverlay. resolve must precede the interface, because its copy
// covers the whole plain picture. read and present take the plain buffer only.
bool FrameTarget::ensure(int w, int h, int samples) {
    // A zero-sized attachment would make the framebuffer incomplete, so each side is at least one
    // pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (samples > 1) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
    }
    // Requests of 1 and 0 both become 0 and compare equal below; a request of 8 with a limit of 4
    // has become 4. The initial samples_ of -1 matches neither, so the first call builds the
    // buffers.
    if (samples <= 1) samples = 0;
    if (w == width_ && h == height_ && samples == samples_) return true;
    width_ = w;
    height_ = h;
    samples_ = samples;

    plain_.reset(genFramebuffer());
    color_.reset(genTexture());
    depth_.reset(genRenderbuffer());
    glBindTexture(GL_TEXTURE_2D, color_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, plain_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    multi_.reset();
    multiColor_.reset();
    multiDepth_.reset();
    if (samples > 1) {
        multi_.reset(genFramebuffer());
        multiColor_.reset(genRenderbuffer());
        multiDepth_.reset(genRenderbuffer());
        glBindRenderbuffer(GL_RENDERBUFFER, multiColor_.get());
        // Same size and colour format as the plain texture, which a multisample resolve requires
        // on GLES.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, multiDepth_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, multi_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multiColor_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multiDepth_.get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Without multisampling rather than without a picture.
            multi_.reset();
            multiColor_.reset();
            multiDepth_.reset();
            samples_ = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void FrameTarget::bindScene() {
    glBindFramebuffer(GL_FRAMEBUFFER, multi_.get() ? multi_.get() : plain_.get());
    glViewport(0, 0, width_, height_);
}

// Without the multisampled twin the scene is already in the plain buffer. Only colour is copied,
// so the plain depth buffer holds nothing of a multisampled scene.
void FrameTarget::resolve() {
    if (!multi_.get()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multi_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plain_.get());
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::bindOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, plain_.get());
    glViewport(0, 0, width_, height_);
}

PixelImage FrameTarget::read() {
    PixelImage img(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, plain_.get());
    // Rows must arrive without padding: at width 3 a row is 12 bytes, which an alignment of 8
    // would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL delivers the bottom row first.
    img.flipVertically();
    // Blending can leave alpha below 255 in the frame; bytes 3, 7, 11 and so on are the alpha
    // values.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// Stretches the frame over the whole window without keeping its proportions, filtering only when
// the sizes differ. The window stays bound for drawing afterwards.
void FrameTarget::present(int dw, int dh) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, plain_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                      dw == width_ && dh == height_ ? GL_NEAREST : GL_LINEAR);
}

}  // namespace engine::gl
