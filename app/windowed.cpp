// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <iostream>
#include <memory>
#include <sstream>

#include "app/frame_stats_overlay.hpp"
#include "app/game_setup.hpp"
#include "app/headless.hpp"
#include "app/window_script.hpp"
#include "app/window_memory.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/input/safe_area_override.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/time/time.hpp"
#include "engine/video/video.hpp"

namespace app {

namespace {
// The sound device, or null when the game plays silently (one line says why) or into a file.
std::unique_ptr<engine::AudioBackend> openSound(const Options& o, engine::NullAudioBackend& silent, std::ostream& err) {
    if (!o.audioOut.empty()) {
        std::string why;
        if (!silent.record(o.audioOut, &why)) err << "bonesiege: --audio-out: " << why << "; playing without sound\n";
        return nullptr;
    }
    if (o.mute) {
        err << "bonesiege: muted (--mute); playing without sound\n";
        return nullptr;
    }
    std::string why;
    auto device = engine::openAudioDevice(&why);
    if (!device) err << "bonesiege: no sound device (" << why << "); playing without sound\n";
    return device;
}
}  // namespace

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    engine::WindowOptions wo = firstWindowOptions(o);
    std::string why;
    bool noDisplay = false;
    auto window = engine::openWindow(wo, &why, &noDisplay);
    if (!window && !noDisplay) {
        err << "bonesiege: no window can be opened: " << why << "\n";
        return engine::automation::kExitRunFailed;
    }
    if (!window) {
#if defined(__EMSCRIPTEN__)
        // A page cannot run a battle without drawing it (and may not block while it plays).
        err << "bonesiege: the page gives no WebGL2 context (" << why << ")\n";
        return engine::automation::kExitRunFailed;
#endif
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

    // The back-ends outlive the world: its teardown still stops sounds and videos. In the browser the
    // frames run after this returns, so everything lives on the heap.
    struct Session {
        std::shared_ptr<engine::WindowApp> window;
        engine::FileVideoBackend video;
        engine::NullAudioBackend silent;
        std::unique_ptr<engine::AudioBackend> device;
        std::unique_ptr<engine::SafeAreaOverride> notched;
        FrameStatsDisplay frameStats;
        engine::World world;
    };
    auto s = std::make_shared<Session>();
    s->window = std::move(window);
    engine::WindowApp& win = *s->window;
    s->device = openSound(o, s->silent, err);
    // The window reports no safe area of its own; --safearea gives it a notch.
    if (o.safeArea) s->notched = std::make_unique<engine::SafeAreaOverride>(win.input(), *o.safeArea);
    s->world.input().setSource(s->notched ? static_cast<engine::InputSource*>(s->notched.get()) : &win.input());
    s->world.input().beginFrame();
    s->world.setRenderBackend(&win.renderer());
    s->world.setAudioBackend(s->device ? s->device.get() : &s->silent);
    s->world.setVideoBackend(&s->video);
    if (!setUpGame(s->world, o, err)) return engine::automation::kExitBadInput;

#if defined(__EMSCRIPTEN__)
    engine::runFrames(s->window, [s] { return s->world.services().quality().targetFrameRate(); },
                      [s](float dt) {
                          s->frameStats.beginFrame(s->world, dt, s->window->takeFrameStatsPresses());
                          s->world.tick(dt);
                          s->frameStats.endFrame(s->world);
                      });
    return engine::automation::kExitOk;
#else
    engine::World& world = s->world;
    int code = 0;
    bool keepOpen = true;
    if (!o.script.empty()) code = runWindowScript(win, world, o, out, err, keepOpen);
    // Without a script --frames and --seconds end the run, as they do headless.
    int64_t frames = 0;
    double seconds = 0;
    const bool limited = o.script.empty() && (o.frames >= 0 || o.seconds > 0);
    while (keepOpen && win.pollEvents()) {
        float dt = win.waitForNextFrame(world.services().quality().targetFrameRate());
        s->frameStats.beginFrame(world, dt, win.takeFrameStatsPresses());
        world.tick(dt);
        s->frameStats.endFrame(world);
        ++frames;
        seconds += dt;
        if (limited && ((o.frames >= 0 && frames >= o.frames) || (o.seconds > 0 && seconds >= o.seconds))) break;
    }
    rememberWindowSize(o, win);
    if (!o.screenshot.empty() && !win.renderer().screenshot(o.screenshot)) {
        err << "bonesiege: --screenshot " << o.screenshot << " could not be written\n";
        if (code == engine::automation::kExitOk) code = engine::automation::kExitRunFailed;
    }
    return code;
#endif
}

}  // namespace app
