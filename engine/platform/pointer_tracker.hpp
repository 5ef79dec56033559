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

    // This frame's pointers and hover position; then the presses released meanwhile are let go.
    void sample(RawInput& raw);
    Vec2 lastHover() const { return hover_; }

private:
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
};

}  // namespace engine
