// Touches, mouse button 0, device orientation, screen size and safe area, sampled once per frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/vec.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };
const char* orientationName(DeviceOrientation o);
bool parseOrientation(std::string_view name, DeviceOrientation& out);

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

// What a source reports each frame: the fingers (or the held mouse) that are down now, the screen.
struct RawInput {
    struct Pointer {
        int id = 0;
        Vec2 position;
    };
    std::vector<Pointer> pointers;  // pointers down this frame
    Vec2 hoverPosition;             // mouse position when no pointer is down
    // Desktop extras, never touches: wheel notches since the last frame (x right, y away from the
    // player), and the right mouse button with its position.
    Vec2 wheel;
    bool secondaryDown = false;
    Vec2 secondaryPosition;
    int screenWidth = 1080;
    int screenHeight = 1920;
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    bool hasSafeArea = false;
    Rect safeArea;
};

// A back-end that feeds input: the scripted source for headless runs, the window source for desktop.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(RawInput& raw) = 0;
};

// Holds a RawInput that the automation or a test edits directly.
class ScriptedInputSource : public InputSource {
public:
    RawInput state;
    // The wheel reports notches turned since the last frame, so it counts once.
    void poll(RawInput& raw) override {
        raw = state;
        state.wheel = {};
    }
    void press(Vec2 p) {
        state.pointers = {{0, p}};
        state.hoverPosition = p;
    }
    void move(Vec2 p) {
        for (auto& ptr : state.pointers) ptr.position = p;
        state.hoverPosition = p;
    }
    void release(Vec2 p) {
        state.pointers.clear();
        state.hoverPosition = p;
    }
    // One finger of several, by pointer id; the others stay as they are.
    void fingerDown(int id, Vec2 p);
    void fingerMove(int id, Vec2 p);
    void fingerUp(int id);
};

class Input {
public:
    void setSource(InputSource* s) { source_ = s; }
    InputSource* source() const { return source_; }
    void beginFrame();

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    // Mouse button 0, driven by the first touch as on phones.
    bool mouseButton() const { return mouseDown_; }
    bool mouseButtonDown() const { return mouseDown_ && !mouseWasDown_; }
    bool mouseButtonUp() const { return !mouseDown_ && mouseWasDown_; }
    Vec2 mousePosition() const { return mousePosition_; }
    // The right mouse button (desktop only; no touch drives it) and the wheel's notches this frame.
    bool secondaryButton() const { return raw_.secondaryDown; }
    bool secondaryButtonDown() const { return raw_.secondaryDown && !secondaryWasDown_; }
    bool secondaryButtonUp() const { return !raw_.secondaryDown && secondaryWasDown_; }
    Vec2 secondaryPosition() const { return raw_.secondaryPosition; }
    Vec2 wheelDelta() const { return raw_.wheel; }

    int screenWidth() const { return raw_.screenWidth; }
    int screenHeight() const { return raw_.screenHeight; }
    DeviceOrientation deviceOrientation() const { return raw_.orientation; }
    // The screen's own orientation: the last portrait or landscape one the device reported.
    DeviceOrientation screenOrientation() const { return screenOrientation_; }
    // The whole screen when the platform reports none.
    Rect safeArea() const;
    // Whether the platform reports a safe area of its own (a phone, or a simulated notch).
    bool reportsSafeArea() const { return raw_.hasSafeArea; }

private:
    InputSource* source_ = nullptr;
    RawInput raw_;
    std::vector<Touch> touches_;
    std::vector<RawInput::Pointer> previous_;
    bool mouseDown_ = false;
    bool mouseWasDown_ = false;
    bool secondaryWasDown_ = false;
    Vec2 mousePosition_;
    DeviceOrientation screenOrientation_ = DeviceOrientation::Portrait;
};

// Static views for component code, like the engine's Time. Button 0 is the primary pointer (the
// first touch), button 1 the right mouse button.
namespace input {
Input& get();
int touchCount();
Touch touch(int i);
bool mouseButton(int button);
bool mouseButtonDown(int button);
bool mouseButtonUp(int button);
Vec2 mousePosition();
Vec2 mouseScrollDelta();
DeviceOrientation deviceOrientation();
}  // namespace input

namespace screen {
int width();
int height();
DeviceOrientation orientation();
Rect safeArea();
bool reportsSafeArea();
}  // namespace screen

}  // namespace engine
