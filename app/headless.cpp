// Builds a world with null back-ends and runs the script, the bot or a number of frames.
#include "app/headless.hpp"

#include <exception>
#include <fstream>
#include <iostream>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/app/system_info.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/video/video.hpp"
#include "game/game.hpp"

namespace app {


int runHeadless(const Options& o, std::istream& in, std::ostream& out, std::ostream& err) {
    engine::random().reseed(o.seed);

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
    input.state.orientation = o.orientation.value_or(o.screenWidth > o.screenHeight
                                                         ? engine::DeviceOrientation::LandscapeLeft
                                                         : engine::DeviceOrientation::Portrait);
    world.input().setSource(&input);
    world.input().beginFrame();

    engine::NullRenderBackend render;
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    world.setRenderBackend(&render);
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);

    std::string warning;
    const std::string prefsPath = o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    world.services().setPrefs(engine::PrefStore::open(prefsPath, &warning));
    if (!warning.empty()) err << "bonesiege: " << warning << "\n";
    world.services().setSystemLanguage(o.systemLanguage.empty()
                                           ? engine::systemLanguageFromEnvironment()
                                           : engine::parseSystemLanguage(o.systemLanguage).value());
    // A headless run never starts a browser; the address goes to the log instead.
    world.services().setUrlHandler([](const std::string& url) {
        engine::log::info("open url " + url);
        return true;
    });

    // A broken data file stops the start here, with the message that names it.
    try {
        game::registerGame(world);
    } catch (const std::exception& e) {
        err << "bonesiege: " << e.what() << "\n";
        return engine::automation::kExitBadInput;
    }
    world.scenes().loadSceneNow(game::kFirstScene);

    engine::automation::ScriptRunner runner(world, input, o.dt, out, err);
    runner.addCommand("screenshot", [&](const std::vector<std::string>& a, std::string& error) {
        if (a.size() != 1) {
            error = "usage: screenshot FILE";
            return false;
        }
        render.screenshot(a[0]);
        return true;
    });
    int code = engine::automation::kExitOk;
    if (o.script == "-")
        code = runner.run(in, "<stdin>");
    else if (!o.script.empty())
        code = runner.run(scriptFile, o.script);
    else
        for (int i = 0; i < std::max(o.frames, 0); ++i) runner.frame();
    if (!o.screenshot.empty()) render.screenshot(o.screenshot);
    return code;
}

}  // namespace app
