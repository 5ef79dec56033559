// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <iostream>
#include <sstream>

#include "app/frame_stats_overlay.hpp"
#include "app/game_setup.hpp"
#include "app/headless.hpp"
#include "app/window_memory.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/time/time.hpp"
#include "engine/video/video.hpp"

namespace app {

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    engine::WindowOptions wo = firstWindowOptions(o);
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

    FrameStatsDisplay frameStats;
    while (window->pollEvents()) {
        float dt = window->waitForNextFrame(world.services().quality().targetFrameRate());
        frameStats.beginFrame(world, dt, window->takeFrameStatsPresses());
        world.tick(dt);
        frameStats.endFrame(world);
    }
    rememberWindowSize(o, *window);
    return 0;
}

}  // namespace app
