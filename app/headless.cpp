// Builds a world with null back-ends and runs the script, the bot or a number of frames.
#include "app/headless.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/game_setup.hpp"
#include "engine/app/log.hpp"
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
    explicit Screenshots(engine::World& w) : world_(w) {}
    // The first call opens OpenGL and swaps it in for the world's null renderer; later calls reuse
    // it. A failed opening is remembered in failed_, so it is tried and reported once, and the
    // calls after it return false without a message.
    bool take(const std::string& path, std::ostream& err) {
        if (!gl_ && !failed_) {
            std::string why;
            gl_ = engine::openOffscreenGl(&why);
            if (!gl_) {
                failed_ = true;
                err << "bonesiege: screenshot " << path << ": no OpenGL for drawing (" << why
                    << "); run under a display or xvfb-run\n";
                return false;
            }
            gl_->renderer().setDrawEveryFrame(false);
            world_.setRenderBackend(&gl_->renderer());
            // The renderer was opened a moment ago and has drawn nothing, so the world is drawn
            // once here before the first picture is read from it.
            gl_->renderer().render(world_);
        }
        if (!gl_) return false;
        if (!gl_->renderer().screenshot(path)) {
            err << "bonesiege: screenshot " << path << " could not be written\n";
            return false;
        }
        return true;
    }

private:
    engine::World& world_;
    // Null until the first picture is asked for. The world holds a bare pointer to this object's
    // renderer from then on.
    std::unique_ptr<engine::OffscreenGl> gl_;
    bool failed_ = false;
};
}  // namespace

// Opens the script, builds the world, sets up the game, then lets one driver advance it: the bot,
// a script or a plain frame count. The script is opened first, so a wrong path ends the run before
// any world is built.
int runHeadless(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    std::ifstream scriptFile;
    if (!o.script.empty() && o.script != "-") {
        scriptFile.open(o.script);
        if (!scriptFile) {
            err << "bonesiege: cannot read script '" << o.script << "'\n";
            return engine::automation::kExitBadInput;
        }
    }

    engine::World world;
    engine::ScriptedInputSource input;
    input.state.screenWidth = o.screenWidth;
    input.state.screenHeight = o.screenHeight;
    // Without the flag the shape decides: 1920x1080 gives LandscapeLeft, while 1080x1920 and a
    // square screen give Portrait.
    input.state.orientation = o.orientation.value_or(o.screenWidth > o.screenHeight
                                                         ? engine::DeviceOrientation::LandscapeLeft
                                                         : engine::DeviceOrientation::Portrait);
    world.input().setSource(&input);
    // The source is set and an input frame begun before setUpGame, which builds the first scene.
    world.input().beginFrame();

    engine::NullRenderBackend render;
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    world.setRenderBackend(&render);
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);
    // A headless run never starts a browser; the address goes to the log instead.
    world.services().setUrlHandler([](const std::string& url) {
        engine::log::info("open url " + url);
        return true;
    });
    if (!setUpGame(world, o, err)) return engine::automation::kExitBadInput;

    Screenshots shots(world);
    int code = engine::automation::kExitOk;
    if (o.bot) {
        game::bot::BotSettings settings;
        settings.seed = o.seed;
        game::bot::Bot bot(world, input, settings);
        // Without a limit the bot plays until the player dies; an hour of battle is the backstop.
        const float seconds = o.seconds > 0 ? o.seconds : 3600.0f;
        // Rounds up, so a part of a frame still counts: 1 s at a dt of 0.3 gives 4 frames. The
        // small subtraction keeps float noise just above a whole number from adding a frame.
        const int frames = static_cast<int>(std::ceil(seconds / o.dt - 1e-4f));
        // Ten seconds in frames, 600 at the default dt. The floor of 1 keeps the divisor of the
        // modulo below from being zero.
        const int reportEvery = std::max(1, static_cast<int>(std::lround(10.0f / o.dt)));
        for (int i = 0; i < frames && !bot.finished(); ++i) {
            // The bot brackets the tick: its input has to be in place before the world reads it,
            // and its look at the result comes after.
            bot.beforeFrame(o.dt);
            world.tick(o.dt);
            bot.afterFrame();
            if (o.botProgress && (i + 1) % reportEvery == 0) {
                const auto& s = bot.summary();
                err << "bot: " << std::lround((i + 1) * o.dt) << " s played, " << s.wavesStarted << " waves, "
                    << s.kills() << " kills, " << s.shots << " shots\n";
            }
        }
        // Progress lines go to err, so they do not mix with the summary on out.
        out << bot.summary().toJson().dump() << "\n";
    } else {
        engine::automation::ScriptRunner runner(world, input, o.dt, out, err);
        runner.addCommand("screenshot", [&](const std::vector<std::string>& a, std::string& error) {
            if (a.size() != 1) {
                error = "usage: screenshot FILE";
                return false;
            }
            shots.take(a[0], err);
            return true;
        });
        // A dash reads the caller's stream, any other name the file opened above. With no script
        // the frame count decides, and its default of -1 is raised to 0, so no frame runs.
        if (o.script == "-")
            code = runner.run(in, "<stdin>");
        else if (!o.script.empty())
            code = runner.run(scriptFile, o.script);
        else
            for (int i = 0; i < std::max(o.frames, 0); ++i) runner.frame();
    }
    if (!o.screenshot.empty()) shots.take(o.screenshot, err);
    return code;
}

}  // namespace app
