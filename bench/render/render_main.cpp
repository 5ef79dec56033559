// bench_render: frames per second of the battle view on a low-end phone's screen (540x960 upright,
// quality 1) with 200 skeletons built as the game builds them (a part per bone, animated), against
// the same triangles drawn as one instanced mesh; the target is 30 fps on software GL. Runs offscreen
// (no display needed); --width, --height, --quality and --skeletons measure other cases; --shot
// writes the first view as a PNG.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/render/battle_view.hpp"
#include "engine/app/services.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_window.hpp"

namespace {

struct Result {
    double fps = 0;
    engine::RenderStats stats;
    bench::ViewCounts counts;
};

struct Screen {
    int width = 540, height = 960;  // pixels
};

// Each call builds its own world, so the two crowds never share a scene, while the backend is the
// caller's and serves one run after the other. `frames` must be at least 1 for the rate to mean
// anything; main clamps it.
Result measure(engine::GlRenderBackend& gl, Screen screen, int skeletons, bool baked, int quality, int frames,
               const std::string& shot = {}) {
    engine::World world;
    engine::ScriptedInputSource input;
    input.state.screenWidth = screen.width;
    input.state.screenHeight = screen.height;
    // A square screen counts as portrait, since only a strictly larger width selects landscape.
    input.state.orientation = screen.width > screen.height ? engine::DeviceOrientation::LandscapeLeft
                                                           : engine::DeviceOrientation::Portrait;
    world.input().setSource(&input);
    world.services().setQualityLevel(quality);
    world.setRenderBackend(&gl);
    bench::buildField(world);
    Result r;
    r.counts = baked ? bench::addBakedCrowd(world, skeletons) : bench::addSkeletonCrowd(world, skeletons);
    for (int i = 0; i < 10; ++i) world.tick(1.0f / 60.0f);  // uploads, first poses
    // Drains the GL work queued by the warm-up ticks, so that it is not charged to the timed
    // frames.
    gl.finish();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.tick(1.0f / 60.0f);
    // GL may queue commands and return early; without this wait the clock could stop before the
    // last frames are drawn.
    gl.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Average over the whole run, not a per-frame figure: 60 frames in 2 s give 30.
    r.fps = frames / seconds;
    r.stats = gl.stats();
    // Taken after the clock has stopped, so writing the image does not lower the measured rate. A
    // failed write is only reported and the result still counts.
    if (!shot.empty() && !gl.screenshot(shot)) std::fprintf(stderr, "bench_render: could not write %s\n", shot.c_str());
    // The world ends with this call but the backend lives on for the next run, so they are parted
    // first.
    world.setRenderBackend(nullptr);
    return r;
}

void print(const char* what, const Result& r) {
    std::printf("  %-28s %7.1f fps  %5d skeletons  %6zu renderers  %4d draw calls  %8zu triangles\n", what, r.fps,
                r.counts.skeletons, r.counts.meshRenderers, r.stats.drawCalls, r.stats.triangles);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr double kTargetFps = 30;  // on software GL at 540x960, quality 1, 200 skeletons
    int frames = 60;
    int quality = 1;
    int skeletons = 200;
    Screen screen;
    std::string shot;
    // An option given last without its value fails the `i + 1 < argc` test and ends in the usage
    // branch. Text that is not a number parses as 0, which the clamped options raise to 1.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
        else if (a == "--skeletons" && i + 1 < argc) skeletons = std::max(1, std::atoi(argv[++i]));
        else if (a == "--width" && i + 1 < argc) screen.width = std::max(1, std::atoi(argv[++i]));
        else if (a == "--height" && i + 1 < argc) screen.height = std::max(1, std::atoi(argv[++i]));
        else if (a == "--shot" && i + 1 < argc) shot = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_render [--frames N] [--quality 0..5] [--skeletons N] [--width W] "
                                 "[--height H] [--shot FILE.png]\n");
            return 2;
        }
    }
    std::string why;
    auto gl = engine::openOffscreenGl(&why);
    if (!gl) {
        std::fprintf(stderr, "bench_render: %s\n", why.c_str());
        return 1;
    }
    std::printf("bench_render: %dx%d, quality %d, %d frames each, %s\n", screen.width, screen.height, quality, frames,
                gl->renderer().describe().c_str());
    // Only this run gets the shot path, so the image shows the animated crowd and the baked run
    // cannot overwrite it.
    Result parts = measure(gl->renderer(), screen, skeletons, false, quality, frames, shot);
    Result baked = measure(gl->renderer(), screen, skeletons, true, quality, frames);
    std::printf("%d skeletons:\n", skeletons);
    print("as built (part per bone)", parts);
    print("baked, one instanced mesh", baked);
    // Below 1 the animated crowd is the slower one: 24 fps against 60 prints 0.40.
    std::printf("  ratio as built / baked: %.2f\n", parts.fps / baked.fps);
    const bool phoneCase = screen.width == 540 && screen.height == 960 && quality == 1 && skeletons == 200;
    if (phoneCase)
        std::printf("target: %.0f fps at 540x960, quality 1, 200 skeletons: %.1f %s\n", kTargetFps, parts.fps,
                    parts.fps >= kTargetFps ? "met" : "MISSED");
    // Other settings return 0 whatever their speed. The unrounded rate is compared, so 29.96
    // prints as 30.0 but still misses and returns 1.
    return phoneCase && parts.fps < kTargetFps ? 1 : 0;
}
