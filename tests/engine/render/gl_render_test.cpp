// The GL renderer on Mesa's software GL: offscreen through EGL, and in a window on the test's own
// Xvfb. Small scenes, checked by their pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/services.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/png_file.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/run_game.hpp"
#include "tests/support/xvfb_server.hpp"

namespace {

using engine::Color;
using engine::Vec3;

// Where the frame is drawn. It is the test parameter, and SetUp picks the way to open GL from it.
enum class Surface { Offscreen, XvfbWindow };

// GoogleTest puts this name into the test's own name, so it may hold only letters, digits and
// underscores.
std::string surfaceName(const ::testing::TestParamInfo<Surface>& i) {
    return i.param == Surface::Offscreen ? "Offscreen" : "XvfbWindow";
}

// The weights add up to 1, so a grey of 0.5 has a luminance of 0.5 and white has 1.
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Opens the surface the parameter asks for, points gl at its renderer and hangs that renderer on a
// fresh world. A test builds its scene with the helpers, then calls frame(), which ticks the world
// and reads the pixels back.
class GlRenderTest : public ::testing::TestWithParam<Surface> {
protected:
    void SetUp() override {
        std::string why;
        if (GetParam() == Surface::XvfbWindow) {
            // A skip in SetUp also keeps the test body from running, so bodies may use gl and
            // world without checking them.
            if (!startXvfb(&why)) GTEST_SKIP() << "no X server can be had: " << why;
            // The window must come from X11, not from whatever else the session offers.
            setenv("SDL_VIDEODRIVER", "x11", 1);
            unsetenv("WAYLAND_DISPLAY");
            engine::WindowOptions o;
            o.width = 320;
            o.height = 240;
            o.hidden = true;
            window = engine::openWindow(o, &why);
            // Once the X server runs, a window that does not open is a failure and no longer a
            // reason to skip.
            ASSERT_TRUE(window) << "an X server runs on " << xvfb.display() << " but no GL window opens: " << why;
            gl = &window->renderer();
        } else {
            offscreen = engine::openOffscreenGl(&why);
            if (!offscreen) {
                // Without EGL the offscreen surface needs some display; try a private one.
                std::string xwhy;
                if (!startXvfb(&xwhy)) GTEST_SKIP() << "no offscreen GL (" << why << ") and no X server: " << xwhy;
                // The second try can succeed where the first did not, because startXvfb has set
                // DISPLAY in between.
                offscreen = engine::openOffscreenGl(&why);
                ASSERT_TRUE(offscreen) << why;
            }
            gl = &offscreen->renderer();
        }
        // The world takes its screen size from this scripted input, so it has to match the 320 x
        // 240 on which the pixel positions in the tests are based.
        input.state.screenWidth = 320;
        input.state.screenHeight = 240;
        world = std::make_unique<engine::World>();
        world->input().setSource(&input);
        // Level 2 draws shadows. Tests that want none lower it to 1 themselves.
        world->services().setQualityLevel(2);
        world->setRenderBackend(gl);
    }
    // Takes things down in the reverse order of use: the world lets go of the renderer, then the
    // world goes, and only then the surface the renderer belongs to. The world is null when SetUp
    // skipped or failed early, since TearDown runs even then.
    void TearDown() override {
        if (world) world->setRenderBackend(nullptr);
        world.reset();
        window.reset();
        offscreen.reset();
    }

    // Starts the private X server and points this process at it through DISPLAY. It must run
    // before a surface is opened, and on failure it leaves DISPLAY alone and puts the reason in
    // why.
    bool startXvfb(std::string* why) {
        if (!xvfb.start(why)) return false;
        setenv("DISPLAY", xvfb.display().c_str(), 1);
        return true;
    }

    // Places the camera at z = -5 without turning it, so it looks along +Z and the world origin
    // falls on the middle of the picture, pixel (160, 120).
    engine::Camera& camera(Color background) {
        engine::GameObject* c = world->createObject("Camera");
        c->transform().setPosition({0, 0, -5});
        auto* cam = c->addComponent<engine::Camera>();
        cam->backgroundColor = background;
        return *cam;
    }
    // Shares a new mesh on each call, so two boxes made here do not have a mesh in common even
    // when their sizes match.
    engine::MeshRenderer& box(Vec3 at, Vec3 size, Color color) {
        engine::GameObject* o = world->createObject("Box");
        o->transform().setPosition(at);
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->mesh = engine::meshgen::share(engine::meshgen::box(size));
        r->material.color = color;
        return *r;
    }
    // The light is found again by its name to be turned, so this is meant to be called once per
    // test; a second object named Sun would make the lookup ambiguous.
    void sun(Vec3 euler) { world->createObject("Sun")->addComponent<engine::Light>(); world->find("Sun")->transform().setEulerAngles(euler); }
    engine::GameObject& canvas() {
        engine::GameObject* c = world->createObject("Canvas");
        c->addComponent<engine::Canvas>();
        return *c;
    }
    // Parents the element to the given object and sets only its size, so its anchors and position
    // keep their defaults.
    engine::GameObject& element(engine::GameObject& parent, engine::Vec2 size) {
        engine::GameObject* o = world->createObject("Element", &parent.transform());
        o->addComponent<engine::RectTransform>()->sizeDelta = size;
        return *o;
    }
    // Each call moves the world on by a sixtieth of a second before reading. To look at the same
    // frame again, call gl->readFrame() instead.
    engine::PixelImage frame() {
        world->tick(1.0f / 60.0f);
        return gl->readFrame();
    }

    // Declared before the surfaces, so it is destroyed after them and the server outlives any
    // window still connected to it.
    testing_support::XvfbServer xvfb;
    std::unique_ptr<engine::WindowApp> window;
    std::unique_ptr<engine::OffscreenGl> offscreen;
    // Not owned: it points into window or offscreen, whichever SetUp opened, and is valid only as
    // long as that one lives.
    engine::GlRenderBackend* gl = nullptr;
    engine::ScriptedInputSource input;
    std::unique_ptr<engine::World> world;
};

TEST_P(GlRenderTest, DrawsALitBoxOverTheBackground) {
    camera({0.1f, 0.1f, 0.3f, 1});
    sun({30, 20, 0});
    box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
    engine::PixelImage img = frame();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);
    // The box spans -1 to 1 around the origin, so the middle pixel lies on its near face. The
    // limits leave room for shading and ask only for a clear red.
    Color mid = img.pixel(160, 120);
    EXPECT_GT(mid.r, 0.6f);
    EXPECT_LT(mid.g, 0.35f);
    EXPECT_LT(mid.b, 0.35f);
    // The box does not reach the corner, so the background must come through unlit, within a few
    // steps of an 8-bit channel.
    Color corner = img.pixel(5, 5);
    EXPECT_NEAR(corner.r, 0.1f, 0.02f);
    EXPECT_NEAR(corner.b, 0.3f, 0.02f);
}

TEST_P(GlRenderTest, WritesTheLastFrameAsAPng) {
    camera({0, 0.5f, 0, 1});
    box({1, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    frame();
    testing_support::TempFolder dir;
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(gl->screenshot(path));
    std::string error;
    auto png = engine::readPng(path, &error);
    ASSERT_TRUE(png) << error;
    // No tick lies between the screenshot and this read, so both show the same frame and can be
    // compared exactly.
    engine::PixelImage expected = gl->readFrame();
    ASSERT_EQ(png->width, expected.width);
    ASSERT_EQ(png->height, expected.height);
    // The steps of 37 and 41 give 7 rows of 8 samples spread over the picture, enough to catch a
    // flipped or shifted image without comparing every pixel.
    for (int y = 0; y < png->height; y += 37)
        for (int x = 0; x < png->width; x += 41) EXPECT_EQ(png->pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GlRenderTest, ::testing::Values(Surface::Offscreen, Surface::XvfbWindow), surfaceName);

// The rest runs offscreen only: the drawing is the same wherever the frame goes.
class GlSceneTest : public GlRenderTest {};

// The box is 4 high and the sun falls at 60 degrees, so the shadow is 4 / tan 60 = 2.3 long and
// runs from the box's side at z = 1 to z = 3.3.
TEST_P(GlSceneTest, ABoxShadowsTheGroundWhereTheSunCannotReach) {
    engine::Camera& cam = camera({0, 0, 0, 1});
    cam.transform().setPosition({0, 12, -0.01f});
    cam.transform().setEulerAngles({90, 0, 0});  // straight down
    sun({60, 0, 0});                              // light travelling toward +Z and down
    box({0, -0.5f, 0}, {40, 1, 40}, {0.5f, 0.5f, 0.5f, 1});
    box({0, 2, 0}, {2, 4, 2}, {0.5f, 0.5f, 0.5f, 1});
    // Looking down, +Z is screen up: the shadow (from z = 1 to about 3.3) lies above the box's top
    // (rows 94..146) in the picture; row 80 sees the ground at z = 2.3.
    auto shadowed = [&] { return luminance(frame().pixel(160, 80)); };
    // Reads the frame that shadowed() has just drawn and does not tick, so it must be called
    // second. Row 215 shows the ground at about z = -5.5, on the side the sun comes from.
    auto lit = [&] { return luminance(gl->readFrame().pixel(160, 215)); };
    const float inShadow = shadowed();
    const float inSun = lit();
    EXPECT_LT(inShadow, inSun * 0.75f);
    world->services().setQualityLevel(1);  // low quality draws no shadows
    // The same pixel must come back to nearly full sunlight. This shows that the darkness was a
    // shadow and not the box or the ground's shading.
    EXPECT_GT(shadowed(), inSun * 0.9f);
}

TEST_P(GlSceneTest, ACanvasImageTintsTheFrameLikeTheHitFlash) {
    camera({0, 0, 0, 1});
    engine::GameObject& c = canvas();
    engine::GameObject& overlay = element(c, {0, 0});
    // The element is created with no size, so it covers the screen only through stretch().
    overlay.getComponent<engine::RectTransform>()->stretch();
    overlay.addComponent<engine::Image>()->color = {1, 0, 0, 0.5f};
    Color p = frame().pixel(10, 200);
    // Red at half alpha over black gives 0.5 * 1 + 0.5 * 0 = 0.5.
    EXPECT_NEAR(p.r, 0.5f, 0.03f);
    EXPECT_NEAR(p.g, 0.0f, 0.02f);
}

TEST_P(GlSceneTest, TextLightsPixelsOnlyInsideItsRect) {
    camera({0, 0, 0, 1});
    engine::GameObject& c = canvas();
    auto* t = element(c, {300, 60}).addComponent<engine::Text>();
    // Cyrillic and Japanese in one string make the text draw from more than one face.
    t->text = "Играть 遊びます";
    t->fontSize = 28;
    engine::PixelImage img = frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (luminance(img.pixel(x, y)) < 0.5f) continue;
            // A 300 x 60 element centred on 320 x 240 leaves 10 pixels at the left and right and
            // 90 above and below.
            const bool in = x >= 10 && x < 310 && y >= 90 && y < 150;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST_P(GlSceneTest, TwoHundredBoxesOfOneMeshAreOneInstancedDraw) {
    world->services().setQualityLevel(1);  // no shadow pass
    camera({0, 0, 0, 1});
    // One mesh is shared by hand because box() would give each cube its own and nothing could be
    // batched.
    auto mesh = engine::meshgen::share(engine::meshgen::box({0.1f, 0.1f, 0.1f}));
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* o = world->createObject("Cube");
        // Lays out 10 rows of 20 cubes, 0.3 apart. Each cube is 0.1 wide, so neighbours do not
        // touch and both tints stay visible.
        o->transform().setPosition({static_cast<float>(i % 20) * 0.3f - 3, static_cast<float>(i / 20) * 0.3f - 1.5f, 2});
        auto* r = o->addComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        // Red switches between 0 and 1 from cube to cube, so the single draw has to carry a colour
        // per instance.
        r->material.color = {static_cast<float>(i % 2), 1, 0, 1};
    }
    engine::PixelImage img = frame();
    EXPECT_EQ(gl->stats().meshBatches, 1);
    EXPECT_EQ(gl->stats().drawCalls, 1);
    // A box has six faces of two triangles, so 200 boxes make 2400.
    EXPECT_EQ(gl->stats().triangles, 200u * 12);
    // Both tints show.
    int yellow = 0, green = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color p = img.pixel(x, y);
            // Red between 0.1 and 0.3 counts for neither tint, which keeps blended edge pixels out
            // of both totals.
            if (p.g > 0.3f && p.r > 0.3f) ++yellow;
            if (p.g > 0.3f && p.r < 0.1f) ++green;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(green, 100);
}

TEST_P(GlSceneTest, TheFrameFollowsTheWorldsScreenSize) {
    camera({0, 0, 0, 1});
    // Changed after SetUp but before the first tick, so the renderer has to take its size from the
    // world and not from the 320 x 240 the surface was set up with.
    input.state.screenWidth = 200;
    input.state.screenHeight = 360;
    engine::PixelImage img = frame();
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 360);
}

TEST_P(GlSceneTest, ParticlesGlowWhereTheyAre) {
    camera({0, 0, 0, 1});
    engine::GameObject* fx = world->createObject("Fx");
    fx->transform().setPosition({0, 0, 0});
    auto* p = fx->addComponent<engine::ParticleSystem>();
    // Keeps the system from starting by itself, so the burst is fired by play() once the settings
    // below are in place.
    p->playOnAwake = false;
    p->settings.rateOverTime = 0;
    p->settings.burst = 20;
    // Without speed the particles stay at the origin, and a lifetime of 5 seconds far outlasts the
    // single tick, so the middle pixel must glow.
    p->settings.speedMin = p->settings.speedMax = 0;
    p->settings.sizeStart = p->settings.sizeEnd = 1.5f;
    p->settings.colorStart = p->settings.colorEnd = {1, 0.6f, 0.2f, 1};
    p->settings.lifetimeMin = p->settings.lifetimeMax = 5;
    p->play();
    engine::PixelImage img = frame();
    EXPECT_GT(img.pixel(160, 120).r, 0.5f);
    EXPECT_LT(img.pixel(20, 20).r, 0.05f);
}

TEST_P(GlSceneTest, WhatLiesOutOfViewIsNotDrawn) {
    world->services().setQualityLevel(1);
    camera({0, 0, 0, 1});  // at z = -5, looking toward +Z
    box({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    frame();
    // Copied before the next frame, because the stats describe the latest one.
    const size_t inView = gl->stats().triangles;
    EXPECT_EQ(inView, 12u);
    box({0, 0, -12}, {1, 1, 1}, {1, 1, 1, 1});   // behind the camera
    box({40, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});    // far off to the side
    box({0, 0, 2000}, {1, 1, 1}, {1, 1, 1, 1});  // past the far plane
    frame();
    EXPECT_EQ(gl->stats().triangles, inView);
    EXPECT_EQ(gl->stats().meshInstances, 4u);  // gathered, then left out of the view's draw
}

// The sun falls at 30 degrees, so the 4 high box throws a shadow 4 / tan 30 = 6.9 long, from z =
// -11 to -4.1. Culling casters by the camera's view would lose it, although its end lies on
// visible ground.
TEST_P(GlSceneTest, ACasterOutOfViewStillShadowsWhatIsInView) {
    engine::Camera& cam = camera({0, 0, 0, 1});
    cam.transform().setPosition({0, 12, -0.01f});
    cam.transform().setEulerAngles({90, 0, 0});  // straight down; the ground in view spans z -6.9..6.9
    sun({30, 0, 0});                              // low, travelling toward +Z
    box({0, -0.5f, 0}, {40, 1, 40}, {0.5f, 0.5f, 0.5f, 1});
    // Out of view at z = -12; its shadow reaches from z = -11 to about -4.1 on the ground.
    box({0, 2, -12}, {2, 4, 2}, {0.5f, 0.5f, 0.5f, 1});
    // Row 215 of 240 sees the ground at z = -5.5 (+Z is screen up).
    const float shadowed = luminance(frame().pixel(160, 215));
    world->services().setQualityLevel(1);  // no shadows: the same ground in the sun
    const float inSun = luminance(frame().pixel(160, 215));
    EXPECT_LT(shadowed, inSun * 0.75f);
}

// Registered for the offscreen surface alone. Without this line the suite's tests would not run at
// all.
INSTANTIATE_TEST_SUITE_P(Surfaces, GlSceneTest, ::testing::Values(Surface::Offscreen), surfaceName);

class GlWindowTest : public GlRenderTest {};

// The window is wider than tall at first, which reads as landscape. After the turn the sides are
// swapped and the same input source must report portrait.
TEST_P(GlWindowTest, ReportsItsSizeAndOrientationAndTurnsOnRequest) {
    engine::RawInput raw;
    window->input().poll(raw);
    EXPECT_EQ(raw.screenWidth, 320);
    EXPECT_EQ(raw.screenHeight, 240);
    EXPECT_EQ(raw.orientation, engine::DeviceOrientation::LandscapeLeft);
    window->turnOrientation();
    // Events are handled between the turn and the next poll, in the order a running app would do
    // it.
    window->pollEvents();
    window->input().poll(raw);
    EXPECT_EQ(raw.screenWidth, 240);
    EXPECT_EQ(raw.screenHeight, 320);
    EXPECT_EQ(raw.orientation, engine::DeviceOrientation::Portrait);
    // Turning the window must not be taken for closing it.
    EXPECT_FALSE(window->quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GlWindowTest, ::testing::Values(Surface::XvfbWindow), surfaceName);

}  // namespace
