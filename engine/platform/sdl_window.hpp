// The desktop window: an SDL2 window with an OpenGL context, the renderer drawing into it, and the
// input source that turns the mouse and touch screen into touches. Also an offscreen GL surface for
// screenshots without a display. No SDL or GL type appears here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/input/input.hpp"
#include "engine/render/gl/gl_render_backend.hpp"

namespace engine {

struct WindowOptions {
    std::string title = "Bone Siege";
    int width = 1280;   // window size in screen points; the drawable may have more pixels
    int height = 720;
    // A size that does not fit the display's usable area (or none, 0 x 0) gives way to the largest
    // upright phone within 90 % of it.
    bool fitDisplay = false;
    bool fullscreen = false;
    bool hidden = false;  // no window on screen (the context is still a real window's)
};

// A window, its GL renderer and its input. Keys: F2 turns the window between portrait and landscape,
// F11 toggles fullscreen, Escape (or closing the window) asks to quit, Space holds a finger at the
// screen centre. The right button and the wheel reach the input as desktop extras (RawInput).
class WindowApp {
public:
    virtual ~WindowApp() = default;
    // Set as the world's input source: the left mouse button is touch 0 (and so mouse button 0),
    // touch-screen fingers are touches, the screen is the drawable's size in pixels, and the device
    // orientation follows the aspect (landscape left when wider than tall, else portrait).
    virtual InputSource& input() = 0;
    // Set as the world's render backend; it shows each frame in the window.
    virtual GlRenderBackend& renderer() = 0;
    // Handles the window's events since the last call. False once quitting was asked.
    virtual bool pollEvents() = 0;
    // Waits until the next frame is due at `targetFrameRate` frames per second (<= 0: the display's
    // refresh sets the pace) and returns the real seconds since the previous frame began.
    virtual float waitForNextFrame(int targetFrameRate) = 0;
    virtual bool quitRequested() const = 0;
    // The drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The same as the F2 and F11 keys.
    virtual void turnOrientation() = 0;
    virtual void toggleFullscreen() = 0;

    // Automation: events queued for the next pollEvents, which handles them exactly as the user's own.
    // Positions are screen pixels with the origin at the bottom-left, as the input reports them.
    enum class MouseEvent { LeftDown, LeftUp, RightDown, RightUp, Move };
    enum class FingerEvent { Down, Move, Up };
    virtual void pushMouse(MouseEvent what, Vec2 screen) = 0;
    virtual void pushFinger(int id, FingerEvent what, Vec2 screen) = 0;
    virtual void pushWheel(Vec2 notches) = 0;
    // Times F3 (the frame figures' key) was pressed since the last call.
    virtual int takeFrameStatsPresses() = 0;
    // The window's size in screen points (what a later start may open again).
    virtual int pointWidth() const = 0;
    virtual int pointHeight() const = 0;
};

// Runs the frames: each one takes the window's events, waits until it is due at targetFrameRate() and
// calls `frame` with the real seconds since the previous one, until quitting is asked. In the browser
// the page's animation frames drive them instead (the tab must never block): the call returns at once
// and the window and `frame`, with all they hold, live as long as the page.
void runFrames(std::shared_ptr<WindowApp> window, std::function<int()> targetFrameRate, std::function<void(float)> frame);

// Opens the window; null with a one-line reason in *whyNot when no display or no OpenGL 3.3 /
// GLES 3.0 context can be had. *noDisplay (when given) tells the first case from the others.
std::unique_ptr<WindowApp> openWindow(const WindowOptions& options, std::string* whyNot, bool* noDisplay = nullptr);

// A GL renderer that draws into its own frame only: through SDL's offscreen driver (EGL, needs no
// display server) or, failing that, a hidden window on whatever display is there (an X server or
// Xvfb). Its frame size is the world's screen size. Null with a reason when neither works.
class OffscreenGl {
public:
    virtual ~OffscreenGl() = default;
    virtual GlRenderBackend& renderer() = 0;
};
std::unique_ptr<OffscreenGl> openOffscreenGl(std::string* whyNot);

}  // namespace engine
