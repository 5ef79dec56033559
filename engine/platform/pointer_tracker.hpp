// Turns the desktop's pointer events (mouse button, touch-screen fingers) into the per-frame pointer
// list the engine's input reads. The left mouse button is pointer 0; fingers take the lowest free
// ids. A press and release that both fall between two frames still shows as down for one frame, so a
// quick click is never lost.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/input.hpp"

namespace engine {

class PointerTracker {
public:
    // Positions in screen pixels, origin bottom-left.
    void mouseMoved(Vec2 p);
    void mouseDown(Vec2 p);
    void mouseUp(Vec2 p);
    void fingerDown(int64_t finger, Vec2 p);
    void fingerMoved(int64_t finger, Vec2 p);
    void fingerUp(int64_t finger, Vec2 p);
    // The right button and the wheel: desktop extras that never make touches.
    void secondaryDown(Vec2 p);
    void secondaryUp(Vec2 p);
    void wheel(Vec2 notches);
    // A key that stands for a finger held at p (the space bar's tap at the screen centre); it takes
    // the lowest free pointer id like a finger, so it is touch 0 only when nothing else is down.
    void keyFingerDown(Vec2 p);
    void keyFingerUp();

    // This frame's pointers and hover position; then the presses released meanwhile are let go.
    void sample(RawInput& raw);
    Vec2 lastHover() const { return hover_; }

private:
    // The system never gives a finger this id; the key finger uses it.
    static constexpr int64_t kKeyFinger = INT64_MIN;
    struct Pointer {
        bool mouse = false;
        int64_t finger = 0;  // the system's id of a finger
        int id = 0;
        Vec2 position;
        bool seen = false;      // reported in at least one frame
        bool released = false;  // let go, but not yet reported
    };
    Pointer* find(bool mouse, int64_t finger);
    int freeId() const;
    void press(bool mouse, int64_t finger, Vec2 p);
    void release(bool mouse, int64_t finger, Vec2 p);

    std::vector<Pointer> pointers_;
    Vec2 hover_;
    Vec2 wheel_;
    bool secondaryDown_ = false;
    bool secondarySeen_ = true;    // the press was reported in a frame
    bool secondaryClick_ = false;  // pressed and released between two frames: down for one frame
    Vec2 secondaryPosition_;
};

}  // namespace engine
