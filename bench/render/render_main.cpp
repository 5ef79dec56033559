// bench_render: frames per second of the battle view at 1920x1080 with 100 and 1000 skeletons built
// as the game builds them (a part per bone, animated), against the same triangles drawn as one
// instanced mesh; printed as a ratio. Runs offscreen (no display needed); --shot writes the
// 100-skeleton view as a PNG.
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

Result measure(engine::GlRenderBackend& gl, int skeletons, bool baked, int quality, int frames,
               const std::string& shot = {}) {
    engine::World world;
    engine::ScriptedInputSource input;
    input.state.screenWidth = 1920;
    input.state.screenHeight = 1080;
    input.state.orientation = engine::DeviceOrientation::LandscapeLeft;
    world.input().setSource(&input);
    world.services().setQualityLevel(quality);
    world.setRenderBackend(&gl);
    bench::buildField(world);
    Result r;
    r.counts = baked ? bench::addBakedCrowd(world, skeletons) : bench::addSkeletonCrowd(world, skeletons);
    for (int i = 0; i < 10; ++i) world.tick(1.0f / 60.0f);  // uploads, first poses
    gl.finish();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) world.tick(1.0f / 60.0f);
    gl.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.fps = frames / seconds;
    r.stats = gl.stats();
    if (!shot.empty() && !gl.screenshot(shot)) std::fprintf(stderr, "bench_render: could not write %s\n", shot.c_str());
    world.setRenderBackend(nullptr);
    return r;
}

void print(const char* what, const Result& r) {
    std::printf("  %-28s %7.1f fps  %5d skeletons  %6zu renderers  %4d draw calls  %8zu triangles\n", what, r.fps,
                r.counts.skeletons, r.counts.meshRenderers, r.stats.drawCalls, r.stats.triangles);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    int quality = 5;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
        else if (a == "--shot" && i + 1 < argc) shot = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_render [--frames N] [--quality 1|2|5] [--shot FILE.png]\n");
            return 2;
        }
    }
    std::string why;
    auto gl = engine::openOffscreenGl(&why);
    if (!gl) {
        std::fprintf(stderr, "bench_render: %s\n", why.c_str());
        return 1;
    }
    std::printf("bench_render: 1920x1080, quality %d, %d frames each, %s\n", quality, frames, gl->renderer().describe().c_str());
    for (int n : {100, 1000}) {
        Result parts = measure(gl->renderer(), n, false, quality, frames, n == 100 ? shot : std::string());
        Result baked = measure(gl->renderer(), n, true, quality, frames);
        std::printf("%d skeletons:\n", n);
        print("as built (part per bone)", parts);
        print("baked, one instanced mesh", baked);
        std::printf("  ratio as built / baked: %.2f\n", parts.fps / baked.fps);
    }
    return 0;
}
