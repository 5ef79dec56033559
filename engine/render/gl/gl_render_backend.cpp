// The GL frame: gather the scene, shadows, then per camera sky, meshes and particles, then the
// interface on the resolved frame, then the window.
#include "engine/render/gl/gl_render_backend.hpp"

#include <algorithm>

#include "engine/app/log.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/gl/gl_common.hpp"
#include "engine/render/gl/gl_frame_target.hpp"
#include "engine/render/gl/gl_passes.hpp"
#include "engine/render/glyph_cache.hpp"
#include "engine/render/png_file.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/video/video.hpp"
#include "engine/video/video_file.hpp"

namespace engine {

namespace {
// Alpha is dropped and nothing is clamped, so an intensity above 1 gives a colour brighter than 1.
Vec3 rgb(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }
}  // namespace

struct GlRenderBackend::Impl {
    GlPresenter presenter;
    gl::FrameTarget target;
    gl::MeshPass meshes;
    gl::ParticlePass particles;
    gl::UiPass ui;
    gl::VideoPass video;
    SceneView scene;
    UiDrawList uiList;
    text::GlyphCache glyphs{text::FontLibrary::shared()};
    // Members are built in the order they are declared, so the glyph cache has to stand above the
    // painter, which takes it.
    UiPainter painter{spriteAtlas(), text::FontLibrary::shared(), glyphs};
    RenderStats stats;
    uint64_t frames = 0;

    gl::LightInfo light(const Camera* cam) const {
        gl::LightInfo l;
        if (scene.sun) {
            const Mat4& m = scene.sunToWorld;
            // The third column of the matrix is the sun's local z axis in world space; normalizing
            // removes any scale the object has.
            l.sunForward = Vec3{m.at(0, 2), m.at(1, 2), m.at(2, 2)}.normalized();
            l.sunColor = rgb(scene.sun->color, scene.sun->intensity);
            l.sunShadows = scene.sun->shadows;
        } else {
            // Without a sun, a black sun colour cancels every direct light term in the shaders,
            // and ambient light alone remains.
            l.sunColor = {0, 0, 0};
            l.sunShadows = false;
        }
        if (const SceneLighting* s = scene.lighting) {
            l.ambientSky = rgb(s->ambientSky);
            l.ambientGround = rgb(s->ambientGround);
            l.fog = s->fog;
            l.fogColor = rgb(s->fogColor);
            l.fogStart = s->fogStart;
            l.fogEnd = s->fogEnd;
            l.skyTop = rgb(s->skyTop);
            l.sky = true;
        } else if (cam) {
            // A scene without lighting settings keeps the default ambient colours, with fog and
            // sky off; the camera's background then goes in as the fog colour.
            l.fogColor = rgb(cam->backgroundColor);
        }
        return l;
    }

    static gl::ViewInfo view(Camera& cam, float aspect) {
        gl::ViewInfo v;
        Transform& t = cam.transform();
        v.position = t.position();
        v.rotation = t.rotation();
        v.right = v.rotation * Vec3::right();
        v.up = v.rotation * Vec3::up();
        v.fieldOfView = cam.fieldOfView;
        v.aspect = aspect;
        v.nearPlane = cam.nearClipPlane;
        v.farPlane = cam.farClipPlane;
        v.view = cam.viewMatrix();
        v.proj = Mat4::perspective(cam.fieldOfView, aspect, cam.nearClipPlane, cam.farClipPlane);
        // The view matrix stands on the right because it is applied first: world to camera, then
        // camera to clip space.
        v.viewProj = v.proj * v.view;
        return v;
    }

    // A clip playing on the camera's near plane covers everything that camera drew.
    void drawNearPlaneVideo(World& w, Camera& cam, int width, int height) {
        VideoBackend* backend = w.videoBackend();
        auto* player = cam.gameObject().getComponent<VideoPlayer>();
        // The player has to sit on the camera's own object, be playing and be set to the near
        // plane; otherwise the camera's picture stays as it is.
        if (!backend || !player || !player->isPlaying() ||
            player->renderMode != VideoPlayer::RenderMode::CameraNearPlane)
            return;
        uint64_t serial = 0;
        // No frame may be ready yet, and then nothing is drawn. The serial tells the video pass
        // whether the picture is new or already in its texture.
        if (const DecodedFrame* f = backend->currentFrame(*player, serial))
            video.draw(f->picture, serial, width, height, stats.drawCalls);
    }

    void draw(World& w) {
        spriteAtlas().prepare();
        collectScene(w, scene);
        // At least one pixel each way keeps the aspect ratio below from dividing by zero when the
        // window has no size.
        const int width = std::max(w.input().screenWidth(), 1), height = std::max(w.input().screenHeight(), 1);
        const render::QualityProfile q = render::qualityProfile(w.services().qualityLevel());
        if (!target.ensure(width, height, q.msaaSamples)) log::warn("renderer: the frame buffer is incomplete");
        // Counters start afresh with each frame drawn. Draw calls, triangles and particles then
        // add up over all cameras, so two cameras that see the same emitter count its particles
        // twice.
        stats = {};
        stats.frameWidth = width;
        stats.frameHeight = height;
        stats.meshBatches = static_cast<int>(scene.batches.size());
        // Instances are counted once, before any culling, so this is the size of the scene and not
        // what a camera showed.
        for (auto& b : scene.batches) stats.meshInstances += b.instances.size();

        // The first camera clears colour and depth and paints the sky. Each later one clears depth
        // alone, so its meshes are drawn over the earlier picture without being hidden by it.
        bool cleared = false;
        for (Camera* cam : scene.cameras) {
            const gl::ViewInfo v = view(*cam, static_cast<float>(width) / static_cast<float>(height));
            const gl::LightInfo l = light(cam);
            Mat4 shadowMatrix;
            float texel = 0;
            // Casters out of view still throw shadows into it: the shadow map takes the instances in
            // its own volume, the view only those that may show in it.
            const bool shadows = meshes.drawShadows(scene.batches, v, l, q, shadowMatrix, texel, stats.drawCalls);
            const ViewVolume volume = ViewVolume::fromViewProjection(v.viewProj);
            // This has to come after drawShadows, which fills the same instance buffer with its
            // own selection; meshes.draw uses whatever the last upload left there.
            meshes.upload(scene.batches, &volume);
            target.bindScene();
            // Clearing depth obeys the depth mask, so writes must be on before either clear below.
            glDepthMask(GL_TRUE);
            if (!cleared) {
                glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                meshes.drawSky(v, l);
                cleared = true;
            } else {
                glClear(GL_DEPTH_BUFFER_BIT);
            }
            meshes.draw(scene.batches, v, l, shadows, shadowMatrix, texel, q.shadowFilterTaps, stats.drawCalls,
                        stats.triangles);
            stats.particles += particles.draw(scene.emitters, v, stats.drawCalls);
            drawNearPlaneVideo(w, *cam, width, height);
        }
        // With no camera in the scene the target is still cleared, so the interface doesn't land
        // on the previous frame's picture.
        if (!cleared) {
            target.bindScene();
            glClearColor(0.05f, 0.05f, 0.07f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // The interface is drawn after the resolve, straight onto the finished picture.
        target.resolve();
        target.bindOverlay();
        painter.build(w, uiList);
        ui.draw(uiList, width, height, stats.drawCalls);
        stats.uiVertices = uiList.vertices.size();

        // Offscreen use has no swap function, and the frame just stays in the target. Otherwise
        // the window's size in pixels may differ from the frame's; without a size function the
        // frame's own size is used.
        if (presenter.swap) {
            int dw = width, dh = height;
            if (presenter.drawableSize) presenter.drawableSize(dw, dh);
            target.present(dw, dh);
            presenter.swap();
        }
        // The mesh cache is swept on every 120th drawn frame, first on frame 120; at 60 frames a
        // second that is every two seconds.
        if (++frames % 120 == 0) meshes.meshes().sweep();
    }
};

std::unique_ptr<GlRenderBackend> GlRenderBackend::create(GlPresenter presenter, std::string* problem) {
    const int version = gl::version();
    const bool es = gl::isEs();
    // Versions are ten times the major number plus the minor, so 33 means 3.3, and a desktop
    // context at 32 is refused with "3.2" in the message.
    if (version < (es ? 30 : 33)) {
        if (problem)
            *problem = "the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                       "; the renderer needs OpenGL 3.3 core or GLES 3.0 (install Mesa's libgl1-mesa-dri)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->presenter = std::move(presenter);
    std::string error;
    // The chain stops at the first pass that fails, so the error is that pass's own, and the
    // passes set up before it are released along with impl.
    if (!impl->meshes.init(&error) || !impl->particles.init(&error) || !impl->ui.init(&error) ||
        !impl->video.init(&error)) {
        if (problem) *problem = error;
        return nullptr;
    }
    // The interface pass keeps plain pointers. The glyph cache lives inside the heap-allocated
    // Impl, so its address stays the same when the unique_ptr is moved below.
    impl->ui.atlas = &spriteAtlas();
    impl->ui.glyphCache = &impl->glyphs;
    if (!text::FontLibrary::shared().ready()) log::warn("renderer: " + text::FontLibrary::shared().problem());
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
GlRenderBackend::~GlRenderBackend() = default;

// The world is kept by pointer, so it has to outlive any later readFrame() or screenshot() that
// may draw it.
void GlRenderBackend::render(World& world) {
    lastWorld_ = &world;
    drawn_ = false;
    if (!drawEveryFrame_) return;
    impl_->draw(world);
    drawn_ = true;
}

PixelImage GlRenderBackend::readFrame() {
    // A frame skipped by render() is drawn on the first read. Further reads before the next
    // render() reuse that picture, so two screenshots in a row cost one draw.
    if (!drawn_ && lastWorld_) {
        impl_->draw(*lastWorld_);
        drawn_ = true;
    }
    return impl_->target.read();
}

bool GlRenderBackend::screenshot(const std::string& path) {
    if (!lastWorld_) {
        log::warn("screenshot " + path + ": no frame has been drawn yet; run at least one frame first");
        return false;
    }
    std::string error;
    if (!writePng(path, readFrame(), &error)) {
        log::warn("screenshot: " + error);
        return false;
    }
    return true;
}

const RenderStats& GlRenderBackend::stats() const { return impl_->stats; }

void GlRenderBackend::finish() { glFinish(); }

std::string GlRenderBackend::describe() const {
    auto str = [](GLenum e) {
        // glGetString can return null, from which a std::string must not be built.
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " | " + str(GL_RENDERER);
}

}  // namespace engine
