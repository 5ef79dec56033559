// Fuzzes the automation script: every line is parsed and run against the real game, built once.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "engine/app/log.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/video/video.hpp"

namespace {

// A script may ask for a day of frames; an input gets this many, then its run stops like a bad line.
constexpr int kFrameBudget = 120;

struct OutOfFrames : std::runtime_error {
    OutOfFrames() : std::runtime_error("frame budget spent") {}
};

struct Game {
    // The input and back-ends come first so they outlive the world, whose teardown still stops sounds.
    engine::ScriptedInputSource input;
    engine::NullRenderBackend render;
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    engine::World world;

    Game() {
        engine::log::setEcho(false);
        input.state.screenWidth = 1080;
        input.state.screenHeight = 1920;
        world.input().setSource(&input);
        world.input().beginFrame();
        world.setRenderBackend(&render);
        world.setAudioBackend(&audio);
        world.setVideoBackend(&video);
        world.services().setUrlHandler([](const std::string&) { return true; });
        app::Options o;
        o.memoryPrefs = true;
        std::ostringstream err;
        if (!app::setUpGame(world, o, err)) throw std::runtime_error("the game did not start: " + err.str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never torn down: a static world destroyed at exit would meet the game's registries already gone
    // (the real program's world lives in main and goes first).
    static Game& game = *new Game;
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    engine::automation::ScriptRunner runner(game.world, game.input, 1.0f / 30.0f, out, err);
    int frames = 0;
    runner.setFrameHook([&frames] {
        if (++frames > kFrameBudget) throw OutOfFrames();
    });
    runner.run(script, "fuzz");
    return 0;
}
