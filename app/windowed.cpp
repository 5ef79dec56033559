// The window's main loop: events, frame pacing, one world tick per frame.
#include "app/windowed.hpp"

#include <algorithm>
#include <iostream>
#include <memory>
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

namespace {
// The window's input with a notch: the window reports no safe area of its own, so --safearea gives one,
// kept on the screen when the window turns or shrinks.
class SafeAreaInput : public engine::InputSource {
public:
    SafeAreaInput(engine::InputSource& window, engine::Rect safeArea) : window_(window), safeArea_(safeArea) {}
    void poll(engine::RawInput& raw) override {
        window_.poll(raw);
        const float w = static_cast<float>(raw.screenWidth), h = static_cast<float>(raw.screenHeight);
        const float x0 = std::clamp(safeArea_.x, 0.0f, w), y0 = std::clamp(safeArea_.y, 0.0f, h);
        const float x1 = std::clamp(safeArea_.x + safeArea_.width, x0, w);
        const float y1 = std::clamp(safeArea_.y + safeArea_.height, y0, h);
        raw.hasSafeArea = true;
        raw.safeArea = {x0, y0, x1 - x0, y1 - y0};
    }

private:
    engine::InputSource& window_;
    engine::Rect safeArea_;
};
}  // namespace

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    engine::WindowOptions wo;
    // A phone held upright by default; the flag gives another size.
    wo.width = o.screenGiven ? o.screenWidth : 540;
    wo.height = o.screenGiven ? o.screenHeight : 960;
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
    std::unique_ptr<SafeAreaInput> notched;
    if (o.safeArea) notched = std::make_unique<SafeAreaInput>(window->input(), *o.safeArea);
    world.input().setSource(notched ? static_cast<engine::InputSource*>(notched.get()) : &window->input());
    world.input().beginFrame();
    world.setRenderBackend(&window->renderer());
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;
    world.setAudioBackend(&audio);
    world.setVideoBackend(&video);
    if (!setUpGame(world, o, err)) return 2;

    while (window->pollEvents()) {
        float dt = window->waitForNextFrame(world.services().quality().targetFrameRate());
        world.tick(dt);
    }
    return 0;
}

}  // namespace app
