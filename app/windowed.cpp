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
    engine::FileVideoBackend video;
    engine::NullAudioBackend silent;
    std::unique_ptr<engine::AudioBackend> device = openSound(o, silent, err);
    engine::World world;
    // The window reports no safe area of its own; --safearea gives it a notch.
    std::unique_ptr<engine::SafeAreaOverride> notched;
    if (o.safeArea) notched = std::make_unique<engine::SafeAreaOverride>(window->input(), *o.safeArea);
    world.input().setSource(notched ? static_cast<engine::InputSource*>(notched.get()) : &window->input());
    world.input().beginFrame();
    world.setRenderBackend(&window->renderer());
    world.setAudioBackend(device ? device.get() : &silent);
    world.setVideoBackend(&video);
    if (!setUpGame(world, o, err)) return engine::automation::kExitBadInput;

    int code = 0;
    bool keepOpen = true;
    if (!o.script.empty()) code = runWindowScript(*window, world, o, out, err, keepOpen);
    // Without a script --frames and --seconds end the run, as they do headless.
    int64_t frames = 0;
    double seconds = 0;
    const bool limited = o.script.empty() && (o.frames >= 0 || o.seconds > 0);
    FrameStatsDisplay frameStats;
    while (keepOpen && window->pollEvents()) {
        float dt = window->waitForNextFrame(world.services().quality().targetFrameRate());
        frameStats.beginFrame(world, dt, window->takeFrameStatsPresses());
        world.tick(dt);
        frameStats.endFrame(world);
        ++frames;
        seconds += dt;
        if (limited && ((o.frames >= 0 && frames >= o.frames) || (o.seconds > 0 && seconds >= o.seconds))) break;
    }
    rememberWindowSize(o, *window);
    if (!o.screenshot.empty() && !window->renderer().screenshot(o.screenshot)) {
        err << "bonesiege: --screenshot " << o.screenshot << " could not be written\n";
        if (code == engine::automation::kExitOk) code = engine::automation::kExitRunFailed;
    }
    return code;
}

}  // namespace app
