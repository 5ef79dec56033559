// Private to the GL renderer: the offscreen frame (multisampled for the scene when asked), resolved
// into a plain colour texture that the interface is drawn onto, read back and shown.
#pragma once

#include "engine/render/gl/gl_common.hpp"
#include "engine/render/pixel_image.hpp"

namespace engine::gl {

class FrameTarget {
public:
    // Recreates the buffers when the size or sample count changes; false when the driver refuses.
    bool ensure(int width, int height, int samples);
    void bindScene();    // where the 3D scene is drawn (multisampled when samples > 1)
    void resolve();      // the scene into the plain target
    void bindOverlay();  // the plain target, for the interface
    PixelImage read();   // the plain target, top row first, opaque
    void present(int drawableWidth, int drawableHeight);  // copies the plain target to the window
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_ = 0, height_ = 0, samples_ = -1;
    Framebuffer plain_, multi_;
    Texture color_;
    Renderbuffer depth_, multiColor_, multiDepth_;
};

}  // namespace engine::gl
