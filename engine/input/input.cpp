// Turns the pointers a source reports into touches with phases, and the paired mouse button 0.
#include "engine/input/input.hpp"

#include <cctype>
#include <string_view>

#include "engine/core/world.hpp"

namespace engine {

namespace {
// Turns the plain list of held pointers that a source reports into touches with phases, mouse
// button 0 and a screen orientation. Input::beginFrame compares each new poll with the pointers
// and flags kept from the one before, so down and up edges last until its next call. The input and
// screen functions read the result from the current world's Input, and a scripted source's finger
// calls show up only at the next poll. One name table serves both directions of the orientation
// conversion.
struct OrientationName {
    DeviceOrientation o;
    const char* name;
};
constexpr OrientationName kOrientationNames[] = {
    {DeviceOrientation::Unknown, "Unknown"},
    {DeviceOrientation::Portrait, "Portrait"},
    {DeviceOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {DeviceOrientation::LandscapeLeft, "LandscapeLeft"},
    {DeviceOrientation::LandscapeRight, "LandscapeRight"},
    {DeviceOrientation::FaceUp, "FaceUp"},
    {DeviceOrientation::FaceDown, "FaceDown"},
};
}  // namespace

const char* orientationName(DeviceOrientation o) {
    for (auto& n : kOrientationNames)
        if (n.o == o) return n.name;
    return "Unknown";
}

// Case is ignored, so "landscapeleft" gives LandscapeLeft. Without a match it returns false and
// leaves `out` as it was; "Unknown" is itself a match and returns true.
bool parseOrientation(std::string_view name, DeviceOrientation& out) {
    for (auto& n : kOrientationNames) {
        std::string_view s = n.name;
        // Equal lengths keep name[i] in range below.
        if (s.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                same = false;
        if (same) {
            out = n.o;
            return true;
        }
    }
    return false;
}

// A repeated down for a held id only moves that pointer, which keeps ids unique; beginFrame
// matches pointers between frames by id.
void ScriptedInputSource::fingerDown(int id, Vec2 p) {
    for (auto& ptr : state.pointers)
        if (ptr.id == id) {
            ptr.position = p;
            return;
        }
    state.pointers.push_back({id, p});
    if (state.pointers.size() == 1) state.hoverPosition = p;
}

void ScriptedInputSource::fingerMove(int id, Vec2 p) {
    for (auto& ptr : state.pointers)
        if (ptr.id == id) ptr.position = p;
}

void ScriptedInputSource::fingerUp(int id) {
    for (size_t i = 0; i < state.pointers.size(); ++i)
        if (state.pointers[i].id == id) {
            // Erasing keeps the order of the others, so when the first finger lifts, the next one
            // becomes front() and drives the mouse position.
            state.pointers.erase(state.pointers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void Input::beginFrame() {
    // Must come before the poll, which overwrites raw_.
    secondaryWasDown_ = raw_.secondaryDown;
    if (source_) source_->poll(raw_);
    switch (raw_.orientation) {
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight:
            screenOrientation_ = raw_.orientation;
            break;
        // FaceUp, FaceDown and Unknown don't tell how the screen is turned, so the last known
        // orientation stays.
        default:
            break;
    }

    std::vector<Touch> next;
    for (const auto& p : raw_.pointers) {
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        const RawInput::Pointer* before = nullptr;
        for (const auto& q : previous_)
            if (q.id == p.id) before = &q;
        if (!before) {
            t.phase = TouchPhase::Began;
        } else {
            t.deltaPosition = p.position - before->position;
            t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        next.push_back(t);
    }
    // A finger lifted since the last frame shows once more, as ended, where it was last seen.
    for (const auto& q : previous_) {
        bool still = false;
        for (const auto& p : raw_.pointers) still = still || p.id == q.id;
        if (!still) {
            Touch t;
            t.fingerId = q.id;
            t.position = q.position;
            t.phase = TouchPhase::Ended;
            next.push_back(t);
        }
    }
    // Lifted fingers aren't in raw_.pointers, so they drop out here and show as ended for one
    // frame only.
    previous_ = raw_.pointers;
    touches_ = std::move(next);

    mouseWasDown_ = mouseDown_;
    // Held while at least one pointer is down, so lifting one of two fingers gives no button up.
    mouseDown_ = !raw_.pointers.empty();
    // On the release frame mouseWasDown_ is still true, so the position stays where the pointer
    // was last seen. Held at (5, 5), then released with the hover at (9, 9): that frame reads (5,
    // 5), the next idle one (9, 9).
    if (mouseDown_)
        mousePosition_ = raw_.pointers.front().position;
    else if (!mouseWasDown_)
        mousePosition_ = raw_.hoverPosition;
}

Rect Input::safeArea() const {
    if (raw_.hasSafeArea) return raw_.safeArea;
    return {0, 0, static_cast<float>(raw_.screenWidth), static_cast<float>(raw_.screenHeight)};
}

namespace input {
Input& get() { return World::current().input(); }
int touchCount() { return get().touchCount(); }
Touch touch(int i) { return get().touch(i); }
// Buttons other than 0 and 1 read as false.
bool mouseButton(int b) { return b == 0 ? get().mouseButton() : b == 1 && get().secondaryButton(); }
bool mouseButtonDown(int b) { return b == 0 ? get().mouseButtonDown() : b == 1 && get().secondaryButtonDown(); }
bool mouseButtonUp(int b) { return b == 0 ? get().mouseButtonUp() : b == 1 && get().secondaryButtonUp(); }
Vec2 mousePosition() { return get().mousePosition(); }
Vec2 mouseScrollDelta() { return get().wheelDelta(); }
DeviceOrientation deviceOrientation() { return get().deviceOrientation(); }
}  // namespace input

namespace screen {
int width() { return input::get().screenWidth(); }
int height() { return input::get().screenHeight(); }
DeviceOrientation orientation() { return input::get().screenOrientation(); }
Rect safeArea() { return input::get().safeArea(); }
bool reportsSafeArea() { return input::get().reportsSafeArea(); }
}  // namespace screen

}  // namespace engine
