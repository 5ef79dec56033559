// The page around the browser build's canvas: its size on the page, and the animation frames that
// drive the game there (a browser tab may not block, so the page calls the game, not a loop).
// Only the SDL window back-end uses this, and only in the browser build.
#pragma once

#include <functional>

namespace engine::web {

// The page's visible area in CSS pixels: the canvas fills it, so this is the window size SDL works in
// (SDL makes the canvas that times the device pixel ratio in real pixels). False outside a page.
bool viewportSize(int& width, int& height);

// The page's safe-area insets (a phone's notch and rounded corners) in CSS pixels, from the CSS
// env(safe-area-inset-*) values; false when there are none.
bool safeAreaInsets(float& left, float& top, float& right, float& bottom);

// Calls `frame` on every animation frame the browser gives the page, for as long as the page lives.
// Returns at once; `frame` and all it holds are kept alive by the page from then on.
void runOnAnimationFrames(std::function<void()> frame);

// Tells the page the game drew its first frame (the loading screen goes then).
void signalFirstFrame();

}  // namespace engine::web
