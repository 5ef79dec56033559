// Builds a world with null back-ends and runs the script, the bot or a number of frames.
#include "app/headless.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/game_setup.hpp"
#include "engine/app/log.hpp"
#include "engine/app/run_limits.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/video/video.hpp"
#include "game/bot/bot.hpp"

namespace app {

namespace {
// Drawing starts only when a picture is asked for; until then the null renderer stands in.
class Screenshots {
public:
    Screenshots(engine::World& w, engine::RenderBackend& fallback) : world_(w), fallback_(fallback) {}
    // The offscreen GL goes before the world does: hand the world back the renderer it had.
    ~Screenshots() {
        if (gl_) world_.setRenderBackend(&fallback_);
    }
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;
    // Empty on success, else the one-line reason.
    std::string take(const std::string& path) {
        if (!gl_ && noGl_.empty()) {
            std::string why;
            gl_ = engine::openOffscreenGl(&why);
            if (!gl_) {
                noGl_ = "no OpenGL for drawing (" + why + "); run under a display or xvfb-run";
            } else {
                gl_->renderer().setDrawEveryFrame(false);
                world_.setRenderBackend(&gl_->renderer());
                gl_->renderer().render(world_);
            }
        }
        if (!gl_) return "screenshot " + path + ": " + noGl_;
        // The renderer logs why a write failed; that reason becomes part of the one line reported.
        uint64_t cursor = engine::log::endCursor();
        engine::log::setEcho(false);
        const bool written = gl_->renderer().screenshot(path);
        engine::log::setEcho(true);
        if (written) return {};
        std::string why = "screenshot " + path + " could not be written";
        auto lines = engine::log::linesSince(cursor);
        if (!lines.empty()) why += ": " + lines.back().substr(lines.back().find(' ') + 1);
        return why;
    }

private:
    engine::World& world_;
    engine::RenderBackend& fallback_;
    std::unique_ptr<engine::OffscreenGl> gl_;
    std::string noGl_;  // why drawing is impossible, once known
};
}  // namespace

int runHeadless(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    std::ifstream scriptFile;
    if (!o.script.empty() && o.script != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(o.script, ec)) {
            err << "bonesiege: script '" << o.script << "' is a folder; name a script file\n";
            return engine::automation::kExitBadInput;
        }
        scriptFile.open(o.script);
        if (!scriptFile) {
            err << "bonesiege: cannot read script '" << o.script << "'\n";
            return engine::automation::kExitBadInput;
        }
    }

    // The world's teardown still talks to its input and back-ends (a sound playing at the end is
    // stopped, a clip closed), so they are made first and outlive it.
    engine::ScriptedInputSource input;
    engine::NullRenderBackend render;
    engine::NullAudioBackend audio;
    engine::FileVideoBackend video;
    engine::World world;
    input.state.screenWidth = o.screenWidth;
    input.state.screenHeight = o.screenHeight;
    input.state.orientation = o.orientation.value_or(o.screenWidth > o.screenHeight
                                                         ? engine::DeviceOrientation::LandscapeLeft
                                                         : engine::DeviceOrientation::Portrait);
    if (o.safeArea) {
        input.state.hasSafeArea = true;
        input.state.safeArea = *o.safeArea;
    }
    world.input().setSource(&input);
    world.input().beginFrame();

    world.setRenderBackend(&render);
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);
    // A headless run never starts a browser; the address goes to the log instead.
    world.services().setUrlHandler([](const std::string& url) {
        engine::log::info("open url " + url);
        return true;
    });
    if (!o.audioOut.empty()) {
        std::string why;
        if (!audio.record(o.audioOut, &why)) {
            err << "bonesiege: --audio-out: " << why << "\n";
            return engine::automation::kExitBadInput;
        }
    }
    if (!setUpGame(world, o, err)) return engine::automation::kExitBadInput;

    Screenshots shots(world, render);
    int code = engine::automation::kExitOk;
    if (o.bot) {
        game::bot::BotSettings settings;
        settings.seed = o.seed;
        settings.controller = o.botController;
        settings.useSkills = o.botSkills;
        game::bot::Bot bot(world, input, settings);
        // Without a limit the bot plays until the player dies; an hour of battle is the backstop.
        const float seconds = o.seconds > 0 ? o.seconds : 3600.0f;
        const int64_t frames = engine::framesCovering(seconds, o.dt);
        const int reportEvery = std::max(1, static_cast<int>(std::lround(10.0f / o.dt)));
        for (int64_t i = 0; i < frames && !bot.finished(); ++i) {
            bot.beforeFrame(o.dt);
            world.tick(o.dt);
            bot.afterFrame();
            if (o.botProgress && (i + 1) % reportEvery == 0) {
                const auto& s = bot.summary();
                err << "bot: " << std::lround((i + 1) * o.dt) << " s played, " << s.wavesStarted << " waves, "
                    << s.kills() << " kills, " << s.shots << " shots\n";
            }
        }
        out << bot.summary().toJson().dump() << "\n";
    } else {
        engine::automation::ScriptRunner runner(world, input, o.dt, out, err);
        runner.addCommand("screenshot", [&](const std::vector<std::string>& a, std::string& error) {
            if (a.size() != 1) {
                error = "usage: screenshot FILE";
                return false;
            }
            if (std::string why = shots.take(a[0]); !why.empty()) throw engine::automation::CommandFailed(why);
            return true;
        });
        runner.addCommand("audio-out", [&](const std::vector<std::string>& a, std::string& error) {
            if (a.size() != 1) {
                error = "usage: audio-out FILE | audio-out stop";
                return false;
            }
            if (a[0] == "stop") {
                if (!audio.stopRecording()) err << "bonesiege: audio-out: the WAV file could not be completed\n";
                return true;
            }
            std::string why;
            if (!audio.record(a[0], &why)) {
                error = why;
                return false;
            }
            return true;
        });
        if (o.script == "-")
            code = runner.run(in, "<stdin>");
        else if (!o.script.empty())
            code = runner.run(scriptFile, o.script);
        else
            for (int i = 0; i < std::max(o.frames, 0); ++i) runner.frame();
    }
    if (audio.recording() && !audio.stopRecording()) {
        err << "bonesiege: the WAV file could not be completed\n";
        if (code == engine::automation::kExitOk) code = engine::automation::kExitRunFailed;
    }
    if (!o.screenshot.empty() && code == engine::automation::kExitOk)
        if (std::string why = shots.take(o.screenshot); !why.empty()) {
            err << "bonesiege: " << why << "\n";
            return engine::automation::kExitRunFailed;
        }
    return code;
}

}  // namespace app
