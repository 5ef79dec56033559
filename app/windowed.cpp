// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <iostream>
#include <sstream>

#include "app/game_setup.hpp"
#include "app/headless.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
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
    auto window = engine::openWindow(wo, &why);
    if (!window) {
#if defined(__EMSCRIPTEN__)
        // A page cannot run a battle without drawing it (and may not block while it plays).
        err << "bonesiege: the page gives no WebGL2 context (" << why << ")\n";
        return 2;
#endif
        err << "bonesiege: no window can be opened (" << why << "); playing a headless bot battle instead\n";
        Options h = o;
        h.headless = true;
        h.bot = true;
        h.botProgress = true;
        if (h.seconds <= 0) h.seconds = 120;
        std::istringstream none;
        return runHeadless(h, none, out, err);
    }

    // The back-ends outlive the world: its teardown still tells them about the objects it removes.
    // In the browser the frames run after this returns, so everything lives on the heap.
    struct Session {
        std::shared_ptr<engine::WindowApp> window;
        engine::FileVideoBackend video;
        engine::NullAudioBackend audio;
        engine::World world;
    };
    auto s = std::make_shared<Session>();
    s->window = std::move(window);
    s->world.input().setSource(&s->window->input());
    s->world.input().beginFrame();
    s->world.setRenderBackend(&s->window->renderer());
    s->world.setAudioBackend(&s->audio);
    s->world.setVideoBackend(&s->video);
    if (!setUpGame(s->world, o, err)) return 2;

    engine::runFrames(s->window, [s] { return s->world.services().quality().targetFrameRate(); },
                      [s](float dt) { s->world.tick(dt); });
    return 0;
}

}  // namespace app
