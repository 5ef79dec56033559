// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <iostream>
#include <sstream>

#include "app/game_setup.hpp"
#include "app/headless.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/time/time.hpp"
#include "engine/video/video.hpp"

namespace app {

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    engine::WindowOptions wo;
    // A phone held upright by default; the flag gives another size.
    wo.width = o.screenGiven ? o.screenWidth : 540;
    wo.height = o.screenGiven ? o.screenHeight : 960;
    std::string why;
    bool noDisplay = false;
    auto window = engine::openWindow(wo, &why, &noDisplay);
    if (!window && !noDisplay) {
        err << "bonesiege: no window can be opened: " << why << "\n";
        return engine::automation::kExitRunFailed;
    }
    if (!window) {
        // A bot's battle must never become the player's scores: it plays on a store of its own.
        err << "bonesiege: no display (" << why << "); playing a headless bot battle instead, with "
            << "preferences in memory only (the stored ones are not touched)\n";
        Options h = o;
        h.headless = true;
        h.bot = true;
        h.botProgress = true;
        h.memoryPrefs = true;
        if (h.seconds <= 0) h.seconds = 120;
        std::istringstream none;
        return runHeadless(h, none, out, err);
    }

    // Made before the world and so gone after it: its teardown still stops sounds and videos.
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    engine::World world;
    world.input().setSource(&window->input());
    world.input().beginFrame();
    world.setRenderBackend(&window->renderer());
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);
    if (!setUpGame(world, o, err)) return engine::automation::kExitBadInput;

    while (window->pollEvents()) {
        float dt = window->waitForNextFrame(world.services().quality().targetFrameRate());
        world.tick(dt);
    }
    return 0;
}

}  // namespace app
