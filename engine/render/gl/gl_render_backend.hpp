// The OpenGL renderer (3.3 core, using only what GLES 3.0 also has): sky, lit and shadowed instanced
// meshes with fog, particles, then every canvas; the frame is kept for screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/pixel_image.hpp"
#include "engine/render/render_backend.hpp"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int meshBatches = 0;
    size_t meshInstances = 0;
    size_t triangles = 0;
    size_t particles = 0;
    size_t uiVertices = 0;
    int frameWidth = 0, frameHeight = 0;
};

// How a finished frame reaches the screen; empty functions leave it offscreen.
struct GlPresenter {
    std::function<void(int& width, int& height)> drawableSize;  // the window's size in pixels
    std::function<void()> swap;
};

class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 core or GLES 3.0 context on this thread; `problem` tells why not.
    static std::unique_ptr<GlRenderBackend> create(GlPresenter presenter, std::string* problem);
    ~GlRenderBackend() override;

    void render(World& world) override;
    bool screenshot(const std::string& path) override;
    const char* name() const override { return "gl"; }

    // When false, render() only notes the world, and a screenshot draws the frame it needs: headless
    // scripts then pay for drawing only where they take pictures.
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    // The last frame drawn, top row first, opaque.
    PixelImage readFrame();
    const RenderStats& stats() const;
    // Waits until the GPU has finished every frame handed to it (for timing; costs a stall).
    void finish();
    // A one-line description of the GL implementation ("OpenGL 4.5 ... llvmpipe").
    std::string describe() const;

private:
    struct Impl;
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    World* lastWorld_ = nullptr;
    bool drawEveryFrame_ = true;
    bool drawn_ = false;
};

}  // namespace engine
