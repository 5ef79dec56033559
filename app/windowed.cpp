// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/frame_stats_overlay.hpp"
#include "engine/app/frame_stats.hpp"
#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/platform/window_orientation.hpp"
#include "app/game_setup.hpp"
#include "app/headless.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/time/time.hpp"
#include "engine/video/video.hpp"

namespace app {

namespace {
// The window's size lives beside the preference store, apart from the game's own keys.
std::filesystem::path windowSizeFile(const Options& o) {
    const std::filesystem::path prefs = o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    return prefs.parent_path() / "window-size";
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    engine::WindowOptions wo;
    // The flag's size as given; else the size the window had last time, when it still fits the
    // display, or the largest upright phone that does.
    const std::filesystem::path sizeFile = windowSizeFile(o);
    if (o.screenGiven) {
        wo.width = o.screenWidth;
        wo.height = o.screenHeight;
    } else {
        wo.fitDisplay = true;
        const auto remembered = engine::parseRememberedSize(readAll(sizeFile), {});
        wo.width = remembered ? remembered->width : 0;
        wo.height = remembered ? remembered->height : 0;
    }
    std::string why;
    auto window = engine::openWindow(wo, &why);
    if (!window) {
        err << "bonesiege: no window can be opened (" << why << "); playing a headless bot battle instead\n";
        Options h = o;
        h.headless = true;
        h.bot = true;
        h.botProgress = true;
        if (h.seconds <= 0) h.seconds = 120;
        std::istringstream none;
        return runHeadless(h, none, out, err);
    }

    engine::World world;
    world.input().setSource(&window->input());
    world.input().beginFrame();
    world.setRenderBackend(&window->renderer());
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);
    if (!setUpGame(world, o, err)) return 2;

    engine::FrameStats stats;
    bool showStats = false;
    while (window->pollEvents()) {
        float dt = window->waitForNextFrame(world.services().quality().targetFrameRate());
        stats.add(dt);
        if (window->takeFrameStatsPresses() % 2) {
            showStats = !showStats;
            if (!showStats) hideFrameStats(world);
        }
        world.tick(dt);
        if (showStats) showFrameStats(world, stats.text());
        if (auto line = stats.minuteLine()) engine::log::info(*line);
    }
    if (!o.screenGiven) {
        std::error_code ec;
        std::filesystem::create_directories(sizeFile.parent_path(), ec);
        std::ofstream(sizeFile) << engine::rememberedSizeText({window->pointWidth(), window->pointHeight()}) << "\n";
    }
    return 0;
}

}  // namespace app
