// Window automation: the script edits a scripted input state as it does headless, and each frame the
// difference goes to the window as synthetic mouse, finger and wheel events, so the game sees the same
// input path a player's hand drives.
#include "app/window_script.hpp"

#include <fstream>
#include <iostream>

#include "engine/app/services.hpp"
#include "engine/automation/script_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_window.hpp"

namespace app {

namespace {

using Mouse = engine::WindowApp::MouseEvent;
using Finger = engine::WindowApp::FingerEvent;

const engine::RawInput::Pointer* pointerOf(const engine::RawInput& r, int id) {
    for (const auto& p : r.pointers)
        if (p.id == id) return &p;
    return nullptr;
}

// Turns changes of the script's input state into the window's events. Pointer 0 is the left mouse
// button (as the window maps it to touch 0); other pointer ids are touch-screen fingers.
class EventBridge {
public:
    EventBridge(engine::WindowApp& w, std::ostream& err) : window_(w), err_(err) {
        scripted.state.screenWidth = w.width();
        scripted.state.screenHeight = w.height();
        last_ = scripted.state;
    }
    engine::ScriptedInputSource scripted;

    void sync() {
        engine::RawInput& now = scripted.state;
        for (const auto& was : last_.pointers)
            if (!pointerOf(now, was.id)) {
                if (was.id == 0)
                    window_.pushMouse(Mouse::LeftUp, now.hoverPosition);
                else
                    window_.pushFinger(was.id, Finger::Up, was.position);
            }
        for (const auto& p : now.pointers) {
            const auto* was = pointerOf(last_, p.id);
            if (p.id == 0) {
                if (!was || was->position != p.position) window_.pushMouse(Mouse::Move, p.position);
                if (!was) window_.pushMouse(Mouse::LeftDown, p.position);
            } else if (!was) {
                window_.pushFinger(p.id, Finger::Down, p.position);
            } else if (was->position != p.position) {
                window_.pushFinger(p.id, Finger::Move, p.position);
            }
        }
        if (now.pointers.empty() && now.hoverPosition != last_.hoverPosition) window_.pushMouse(Mouse::Move, now.hoverPosition);
        if (now.secondaryDown != last_.secondaryDown)
            window_.pushMouse(now.secondaryDown ? Mouse::RightDown : Mouse::RightUp, now.secondaryPosition);
        else if (now.secondaryDown && now.secondaryPosition != last_.secondaryPosition)
            window_.pushMouse(Mouse::Move, now.secondaryPosition);
        if (now.wheel != engine::Vec2{}) window_.pushWheel(now.wheel);
        now.wheel = {};
        if (!warned_ && (now.screenWidth != last_.screenWidth || now.screenHeight != last_.screenHeight ||
                         now.orientation != last_.orientation || now.hasSafeArea != last_.hasSafeArea)) {
            err_ << "bonesiege: in the window, screen, orientation and safearea lines change nothing: the window "
                    "owns its size (--screen, F2) and its notch (--safearea)\n";
            warned_ = true;
        }
        last_ = now;
    }

private:
    engine::WindowApp& window_;
    std::ostream& err_;
    engine::RawInput last_;
    bool warned_ = false;
};

}  // namespace

int runWindowScript(engine::WindowApp& window, engine::World& world, const Options& o, std::ostream& out,
                    std::ostream& err, bool& keepOpen) {
    std::ifstream file;
    if (o.script != "-") {
        file.open(o.script);
        if (!file) {
            err << "bonesiege: cannot read script '" << o.script << "'\n";
            keepOpen = false;
            return engine::automation::kExitBadInput;
        }
    }
    EventBridge bridge(window, err);
    engine::automation::ScriptRunner runner(world, bridge.scripted, 1.0f / 60.0f, out, err);
    bool closed = false;
    runner.setFrameDriver([&]() -> float {
        bridge.sync();
        if (!window.pollEvents()) {
            closed = true;
            runner.stop(engine::automation::kExitRunFailed);
            return 0.0f;
        }
        const float dt = window.waitForNextFrame(world.services().quality().targetFrameRate());
        world.tick(dt);
        // A script's waits follow the game's own clock: a frame slower than the longest step the game
        // takes (the first one, with its shaders and fonts) must not run the script ahead of the game.
        return world.timeState().unscaledDeltaTime;
    });
    runner.addCommand("screenshot", [&](const std::vector<std::string>& a, std::string& error) {
        if (a.size() != 1) {
            error = "usage: screenshot FILE";
            return false;
        }
        if (!window.renderer().screenshot(a[0]))
            throw engine::automation::CommandFailed("screenshot " + a[0] + " could not be written");
        return true;
    });
    const int code = o.script == "-" ? runner.run(std::cin, "<stdin>") : runner.run(file, o.script);
    if (closed) err << "bonesiege: the window was closed before the script ended\n";
    // A script that ends without `quit` leaves the game to the player; `quit` (or a failure) closes it.
    keepOpen = !closed && code == engine::automation::kExitOk && !runner.quitRequested();
    return code;
}

}  // namespace app
