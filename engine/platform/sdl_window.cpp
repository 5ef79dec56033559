// SDL2 window, GL context, event handling and frame pacing for the desktop; and the offscreen surface.
#include "engine/platform/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/app/log.hpp"
#include "engine/platform/frame_pacer.hpp"
#include "engine/platform/pointer_tracker.hpp"
#include "engine/platform/web_page.hpp"
#include "engine/platform/window_orientation.hpp"

namespace engine {

namespace {

// One reference on SDL's video subsystem (SDL counts them), released on destruction.
class VideoRef {
public:
    // Success leaves this object holding one reference on the video subsystem. On failure *whyNot
    // gets a line of text when the caller passed a pointer, and the object can simply be dropped,
    // since the destructor knows whether there is a reference to return.
    bool start(const char* driver, std::string* whyNot) {
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the tracker makes touches of the mouse itself
        // If video is already running, SDL just counts one more reference here and the driver
        // asked for above has no effect.
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        if (!ok) {
            if (whyNot) *whyNot = std::string("SDL video does not start: ") + SDL_GetError();
            return false;
        }
        // Set before the driver check below, so that a driver turned down there is still released
        // by the destructor.
        started_ = true;
        // With no display SDL falls back to drivers that show nothing; a window there would run
        // unseen, so it counts as no display unless SDL_VIDEODRIVER asked for it.
        const std::string current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // A caller that names its driver skips this check: openOffscreenGl asks for "offscreen"
        // and must be allowed to get it, while its second try and openWindow pass null and are
        // refused the same driver.
        if (!driver && !SDL_getenv("SDL_VIDEODRIVER") && (current == "offscreen" || current == "dummy" || current == "evdev")) {
            if (whyNot) *whyNot = "no X11, Wayland or console display; set DISPLAY or run under xvfb-run";
            return false;
        }
        return true;
    }
    ~VideoRef() {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool started_ = false;
};

// Owns both handles. The context goes first because it was made for the window, and either may
// still be null when creation stopped half way.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

// A window with an OpenGL 3.3 core context, or GLES 3.0 where desktop GL is not offered.
bool createGlWindow(GlWindow& out, const char* title, int w, int h, Uint32 flags, std::string* whyNot) {
    struct Attempt {
        int profile, major, minor;
    };
    // Tried in order, so desktop GL wins wherever it is offered.
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    std::string last;
    for (const Attempt& a : attempts) {
        // Attributes are global to SDL and are read when the window is created, so they are reset
        // and set anew before each attempt; otherwise values from an earlier window would leak
        // into this one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
        out.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags | SDL_WINDOW_OPENGL);
        if (!out.window) {
            last = SDL_GetError();
            continue;
        }
        out.context = SDL_GL_CreateContext(out.window);
        if (out.context) return true;
        // Each failure overwrites the last, so the reason reported is that of the GLES attempt.
        last = SDL_GetError();
        // The window was made for this attempt's attributes, so the next attempt needs a new one.
        // Clearing the pointer keeps GlWindow's destructor from destroying it a second time.
        SDL_DestroyWindow(out.window);
        out.window = nullptr;
    }
    if (whyNot) *whyNot = "no OpenGL 3.3 or GLES 3.0 context could be created (" + last + ")";
    return false;
}

// Counts from an arbitrary start, so just the difference between two calls means something.
double nowSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Translates SDL events into calls on the tracker as they arrive (handle), then hands the gathered
// state to the engine once asked (poll). Positions are converted to drawable pixels with a
// bottom-left origin before they reach the tracker, so nothing behind it deals in window points.
class SdlInput : public InputSource {
public:
    // The window is borrowed, not owned, and must outlive this object.
    explicit SdlInput(SDL_Window* w) : window_(w) {}
    PointerTracker tracker;

    void size(int& dw, int& dh) const { SDL_GL_GetDrawableSize(window_, &dw, &dh); }

    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    Vec2 toScreen(int x, int y) const {
        // On a high-density display the two sizes differ. With a 1280 x 720 window and a 2560 x
        // 1440 drawable, point (100, 50) scales by 2 and flips to (200, 1440 - 100) = (200, 1340).
        // The std::max calls keep a zero-sized window from dividing by zero.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        size(dw, dh);
        const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
    }
    // The inverse of toScreen: drawable pixels (origin bottom-left) to window points (origin top-left).
    void toWindow(Vec2 screen, int& x, int& y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        size(dw, dh);
        // Rounds to the nearest point, so pixel (200, 1340) in the example above returns to
        // exactly (100, 50), but with two pixels to a point neighbouring pixels can share one.
        x = static_cast<int>(std::lround(screen.x * static_cast<float>(ww) / static_cast<float>(std::max(dw, 1))));
        y = static_cast<int>(std::lround((static_cast<float>(dh) - screen.y) * static_cast<float>(wh) /
                                         static_cast<float>(std::max(dh, 1))));
    }
    // SDL gives finger positions as fractions of the window from its top-left, so no window size
    // is needed: (0.25, 0.25) on a 2560 x 1440 drawable becomes (640, 1080).
    Vec2 fingerToScreen(float x, float y) const {
        int dw = 1, dh = 1;
        size(dw, dh);
        return {x * static_cast<float>(dw), (1 - y) * static_cast<float>(dh)};
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                // SDL can also invent mouse events from touches, marked SDL_TOUCH_MOUSEID. Those
                // fingers arrive as SDL_FINGER events too, so the mouse cases drop the copies to
                // avoid counting one touch twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID) tracker.mouseMoved(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    tracker.mouseDown(toScreen(e.button.x, e.button.y));
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_RIGHT)
                    tracker.secondaryDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    tracker.mouseUp(toScreen(e.button.x, e.button.y));
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_RIGHT)
                    tracker.secondaryUp(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // With "natural" scrolling SDL reports the values reversed and says so in
                    // direction; this turns them back, so the tracker sees one sign convention.
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    tracker.wheel({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
                }
                break;
            case SDL_KEYDOWN:
                // Space: a finger held at the screen centre, so it taps or holds there as one would.
                if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) {
                    int dw = 1, dh = 1;
                    size(dw, dh);
                    tracker.keyFingerDown({static_cast<float>(dw) * 0.5f, static_cast<float>(dh) * 0.5f});
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE) tracker.keyFingerUp();
                break;
            case SDL_FINGERDOWN: tracker.fingerDown(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERMOTION: tracker.fingerMoved(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERUP: tracker.fingerUp(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
            case SDL_WINDOWEVENT:
                // A mouse held when the window loses it would otherwise stay down for ever.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The focus event carries no position, so the releases happen where the
                    // pointer was last seen. They are sent without checking that something is
                    // held, so the tracker has to accept a release that had no press.
                    tracker.mouseUp(tracker.lastHover());
                    tracker.secondaryUp(tracker.lastHover());
                    tracker.keyFingerUp();
                }
                break;
            default: break;
        }
    }

    // Reads the size afresh each time, so a resize shows up at the next poll with no resize event
    // handled here.
    void poll(RawInput& raw) override {
        tracker.sample(raw);
        int dw = 1, dh = 1;
        size(dw, dh);
        raw.screenWidth = dw;
        raw.screenHeight = dh;
        raw.orientation = orientationForSize(dw, dh);
        // Cleared first because raw is the caller's and may still hold the previous poll's answer.
        raw.hasSafeArea = false;
#if defined(__EMSCRIPTEN__)
        float left = 0, top = 0, right = 0, bottom = 0;
        if (web::safeAreaInsets(left, top, right, bottom)) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            const float scale = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));  // pixels per CSS pixel
            raw.hasSafeArea = true;
            // The origin is bottom-left, so the bottom inset becomes y and the top one just
            // shortens the height. For a 1170 x 2532 drawable over 390 CSS pixels the scale is 3;
            // insets of 47 at the top and 34 at the bottom give {0, 102, 1170, 2289}.
            raw.safeArea = {left * scale, bottom * scale, static_cast<float>(dw) - (left + right) * scale,
                            static_cast<float>(dh) - (top + bottom) * scale};
        }
#endif
    }

private:
    SDL_Window* window_;
};

// Ties the window, its input and its renderer into one object. openWindow fills it in, and a frame
// then runs as pollEvents, waitForNextFrame and the caller's drawing, in the order runFrames
// keeps.
class SdlWindowApp : public WindowApp {
public:
    // The order of these four members matters: they are destroyed from the bottom up, so the
    // renderer goes while its context still exists, and the window goes before the video
    // reference.
    VideoRef video;
    GlWindow gl;
    std::unique_ptr<SdlInput> in;
    std::unique_ptr<GlRenderBackend> render;
    FramePacer pacer;
    bool quit = false;
    // Neither 0 nor 1, so the first waitForNextFrame is sure to set the interval.
    int swapInterval = -2;  // unknown
    int frameStatsPresses = 0;

    int takeFrameStatsPresses() override { return std::exchange(frameStatsPresses, 0); }
    int pointWidth() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(gl.window, &w, &h);
        return w;
    }
    int pointHeight() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(gl.window, &w, &h);
        return h;
    }

    // This and renderer() dereference without a check; openWindow hands the object out only after
    // both pointers are set.
    InputSource& input() override { return *in; }
    GlRenderBackend& renderer() override { return *render; }
    bool quitRequested() const override { return quit; }
    // Pixels, unlike pointWidth, which is in screen points; on a high-density display the two
    // differ.
    int width() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(gl.window, &w, &h);
        return w;
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(gl.window, &w, &h);
        return h;
    }

    bool pollEvents() override {
#if defined(__EMSCRIPTEN__)
        // Runs before the events are drained, so their positions are converted with the new window
        // size.
        followPage();
#endif
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
#if defined(__EMSCRIPTEN__)
            // A page is left by closing its tab; Escape and SDL's quit event are not the game's to act on.
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) continue;
#endif
            // Nothing sets quit back to false, so from here on pollEvents keeps returning false.
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            // Ignoring repeats makes a held F11 or F2 switch once instead of flickering back and
            // forth.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                if (e.key.keysym.sym == SDLK_F2) turnOrientation();
                if (e.key.keysym.sym == SDLK_F3) ++frameStatsPresses;
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
            }
            // Events acted on above are passed on as well; the input picks out what concerns it,
            // and of the keys that is Space alone.
            in->handle(e);
        }
        return !quit;
    }

    void turnOrientation() override {
        // A fullscreen window has the display's size, so there is nothing to turn.
        if (SDL_GetWindowFlags(gl.window) & SDL_WINDOW_FULLSCREEN) return;
        WindowSize cur;
        SDL_GetWindowSize(gl.window, &cur.width, &cur.height);
        WindowSize usable;
        SDL_Rect r;
        // If the query fails, usable stays 0 x 0, which turnedSize takes as "unknown": it swaps
        // the sides without shrinking.
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(gl.window), &r) == 0) {
            usable.width = r.w;
            usable.height = r.h - 40;  // leave room for the title bar
        }
        WindowSize t = turnedSize(cur, usable);
        SDL_SetWindowSize(gl.window, t.width, t.height);
        // A resize by itself leaves the window's corner where it was, which could push a newly
        // tall window past the bottom of the display.
        SDL_SetWindowPosition(gl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }

    // Converts to window points and goes through SDL's queue, so the event takes the same route as
    // a real one and handle converts it back. The zeroed event leaves `which` at 0, which is not
    // SDL_TOUCH_MOUSEID, so the filters there let it pass.
    void pushMouse(MouseEvent what, Vec2 screen) override {
        SDL_Event e{};
        int x = 0, y = 0;
        in->toWindow(screen, x, y);
        if (what == MouseEvent::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = SDL_GetWindowID(gl.window);
            e.motion.x = x;
            e.motion.y = y;
        } else {
            const bool down = what == MouseEvent::LeftDown || what == MouseEvent::RightDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(gl.window);
            e.button.button = what == MouseEvent::LeftDown || what == MouseEvent::LeftUp ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    void pushFinger(int id, FingerEvent what, Vec2 screen) override {
        int dw = 1, dh = 1;
        in->size(dw, dh);
        SDL_Event e{};
        e.type = what == FingerEvent::Down ? SDL_FINGERDOWN : what == FingerEvent::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // Undoes fingerToScreen: on a drawable 1440 pixels high, y = 1080 gives 1 - 0.75 = 0.25,
        // measured from the top as SDL does.
        e.tfinger.x = screen.x / static_cast<float>(std::max(dw, 1));
        e.tfinger.y = 1 - screen.y / static_cast<float>(std::max(dh, 1));
        e.tfinger.pressure = what == FingerEvent::Up ? 0.0f : 1.0f;
        SDL_PushEvent(&e);
    }

    void pushWheel(Vec2 notches) override {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(gl.window);
        // These event fields hold whole notches, so fractions are rounded: 0.4 becomes 0 and 1.5
        // becomes 2.
        e.wheel.x = static_cast<Sint32>(std::lround(notches.x));
        e.wheel.y = static_cast<Sint32>(std::lround(notches.y));
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }

    void toggleFullscreen() override {
#if defined(__EMSCRIPTEN__)
        // The page does it (web/shell.js): browsers grant fullscreen only inside the key's own event.
#else
        const bool full = SDL_GetWindowFlags(gl.window) & SDL_WINDOW_FULLSCREEN;
        // The desktop variant covers the screen at its current resolution instead of switching the
        // display mode.
        SDL_SetWindowFullscreen(gl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
#endif
    }

#if defined(__EMSCRIPTEN__)
    // The canvas fills the page: a turned phone or a resized browser window resizes the window.
    void followPage() {
        int w = 0, h = 0, cw = 0, ch = 0;
        if (!web::viewportSize(w, h)) return;
        SDL_GetWindowSize(gl.window, &cw, &ch);
        // Resizes on a real change only, since this runs ahead of each frame's events.
        if (w != cw || h != ch) SDL_SetWindowSize(gl.window, w, h);
    }

    // The browser's animation frames set the pace; nothing here may wait.
    float waitForNextFrame(int) override { return static_cast<float>(pacer.beginFrame(nowSeconds(), 0)); }
#else
    float waitForNextFrame(int target) override {
        // A requested rate paces by waiting, the display's refresh otherwise.
        const int interval = target > 0 ? 0 : 1;
        if (interval != swapInterval) {
            // Both limits at once would fight each other: with a requested rate, vertical sync is
            // turned off and the waiting below sets the pace. The call is made just when the
            // choice changes.
            SDL_GL_SetSwapInterval(interval);
            swapInterval = interval;
        }
        double wait = pacer.waitSeconds(nowSeconds(), target);
        // SDL_Delay may oversleep, so the long sleep stops 1 ms short and the loop below yields in
        // tiny steps until the pacer reports nothing left. With 10 ms to go it sleeps 9 ms and
        // spins through the rest.
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000));
        while (pacer.waitSeconds(nowSeconds(), target) > 0) SDL_Delay(0);
        return static_cast<float>(pacer.beginFrame(nowSeconds(), target));
    }
#endif
};

// The members stand in the same order as in SdlWindowApp, for the same reason: the renderer must
// go before its context, and the window before the video reference.
class SdlOffscreen : public OffscreenGl {
public:
    VideoRef video;
    GlWindow gl;
    std::unique_ptr<GlRenderBackend> render;
    GlRenderBackend& renderer() override { return *render; }
};

}  // namespace

void runFrames(std::shared_ptr<WindowApp> window, std::function<int()> targetFrameRate, std::function<void(float)> frame) {
#if defined(__EMSCRIPTEN__)
    bool first = true;
    // The lambda holds copies of all it needs, the shared window pointer included, because
    // runFrames has returned by the time it is called. It is mutable so that `first` can change
    // between frames.
    web::runOnAnimationFrames([window, targetFrameRate, frame, first]() mutable {
        if (!window->pollEvents()) return;
        frame(window->waitForNextFrame(targetFrameRate()));
        // Sent after frame() has returned, so the page is not told before there is a picture.
        if (first) web::signalFirstFrame();
        first = false;
    });
#else
    while (window->pollEvents()) frame(window->waitForNextFrame(targetFrameRate()));
#endif
}

std::unique_ptr<WindowApp> openWindow(const WindowOptions& options, std::string* whyNot, bool* noDisplay) {
    WindowOptions o = options;
#if defined(__EMSCRIPTEN__)
    web::viewportSize(o.width, o.height);
#endif
    auto app = std::make_unique<SdlWindowApp>();
    // Cleared at the start, so the later failures (no context, no renderer) leave it false and
    // just a failed video start sets it.
    if (noDisplay) *noDisplay = false;
    if (!app->video.start(nullptr, whyNot)) {
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowSize size{o.width, o.height};
    if (o.fitDisplay) {
        SDL_Rect r;
        WindowSize usable;
        if (SDL_GetDisplayUsableBounds(0, &r) == 0) usable = {r.w, r.h};
        // A size has to be positive to fit. When the usable area is unknown (0 x 0) a positive
        // size is accepted as it stands.
        const bool fits = size.width > 0 && size.height > 0 &&
                          (usable.width <= 0 || (size.width <= usable.width && size.height <= usable.height));
        // For example, 1280 x 720 on a usable area of 1280 x 680 is too tall, so the window opens
        // at 344 x 612 instead.
        if (!fits) size = phoneWindowSize(usable);
    }
    // This and the later early returns destroy app, which closes whatever had been opened so far.
    if (!createGlWindow(app->gl, o.title.c_str(), size.width, size.height, flags, whyNot)) return nullptr;
    app->in = std::make_unique<SdlInput>(app->gl.window);
    SDL_Window* win = app->gl.window;
    GlPresenter presenter;
    // The callbacks capture the bare window handle. That holds because the renderer they are given
    // to is destroyed before the window.
    presenter.drawableSize = [win](int& w, int& h) { SDL_GL_GetDrawableSize(win, &w, &h); };
    presenter.swap = [win] { SDL_GL_SwapWindow(win); };
    // Must follow createGlWindow: creating the context also made it current on this thread.
    app->render = GlRenderBackend::create(std::move(presenter), whyNot);
    if (!app->render) return nullptr;
    log::info(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " + app->render->describe());
    return app;
}

std::unique_ptr<OffscreenGl> openOffscreenGl(std::string* whyNot) {
    // Gathers a reason from each try, so the final message covers both drivers.
    std::string reasons;
    // Null means SDL's own choice of driver. The cast gives both list elements the same type,
    // which the loop needs to deduce its list.
    for (const char* driver : {"offscreen", static_cast<const char*>(nullptr)}) {
        // A new object per try: the failed one is destroyed at `continue`, which releases video so
        // that the next start can pick another driver.
        auto s = std::make_unique<SdlOffscreen>();
        std::string why;
        if (!s->video.start(driver, &why) ||
            !createGlWindow(s->gl, "Bone Siege", 64, 64, SDL_WINDOW_HIDDEN, &why)) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(driver ? driver : "display") + ": " + why;
            continue;
        }
        // The empty presenter has no callbacks, so nothing is ever swapped to the hidden window.
        s->render = GlRenderBackend::create({}, &why);
        if (!s->render) {
            reasons += (reasons.empty() ? "" : "; ") + why;
            continue;
        }
        return s;
    }
    if (whyNot) *whyNot = "no offscreen OpenGL (" + reasons + ")";
    return nullptr;
}

}  // namespace engine
