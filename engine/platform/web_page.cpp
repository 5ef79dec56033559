// The browser build's page hooks: the canvas size and the animation-frame driven loop.
#if defined(__EMSCRIPTEN__)
#include "engine/platform/web_page.hpp"

#include <emscripten.h>

#include <memory>

EM_JS(int, bs_viewport_width, (), { return typeof window === "undefined" ? 0 : Math.floor(window.innerWidth); });
EM_JS(int, bs_viewport_height, (), { return typeof window === "undefined" ? 0 : Math.floor(window.innerHeight); });
// A hidden probe padded by the env() insets; its computed padding is the insets in CSS pixels.
EM_JS(float, bs_safe_inset, (int side), {
    let probe = document.getElementById("safe-area-probe");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "safe-area-probe";
        probe.style.cssText = "position:fixed;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    return parseFloat([style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side]) || 0;
});
EM_JS(void, bs_first_frame, (), {
    if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});

namespace engine::web {

namespace {
void callFrame(void* frame) { (*static_cast<std::function<void()>*>(frame))(); }
}  // namespace

bool viewportSize(int& width, int& height) {
    width = bs_viewport_width();
    height = bs_viewport_height();
    return width > 0 && height > 0;
}

void runOnAnimationFrames(std::function<void()> frame) {
    // Owned by the page from here on: the loop never ends while the tab is open.
    auto* kept = new std::function<void()>(std::move(frame));
    // 0 frames per second: the browser's requestAnimationFrame sets the pace. No simulated infinite
    // loop: this returns, main returns, and the runtime stays up for the frames.
    emscripten_set_main_loop_arg(callFrame, kept, 0, 0);
}

bool safeAreaInsets(float& left, float& top, float& right, float& bottom) {
    left = bs_safe_inset(0);
    top = bs_safe_inset(1);
    right = bs_safe_inset(2);
    bottom = bs_safe_inset(3);
    return left > 0 || top > 0 || right > 0 || bottom > 0;
}

void signalFirstFrame() { bs_first_frame(); }

}  // namespace engine::web
#endif
