// Pointer bookkeeping between frames.
#include "engine/platform/pointer_tracker.hpp"

#include <algorithm>

namespace engine {

// Event calls edit a list of held pointers between frames, and sample copies that list into
// RawInput. Mouse, fingers and the key finger share press and release, while the secondary button
// and the wheel keep state of their own. The seen flag links the two sides: release erases a
// pointer that was already sampled, but keeps an unsampled one until the next sample has reported
// it. Lookups skip such released entries, so pressing the same finger again adds a new one.
PointerTracker::Pointer* PointerTracker::find(bool mouse, int64_t finger) {
    for (auto& p : pointers_)
        if (p.mouse == mouse && (mouse || p.finger == finger) && !p.released) return &p;
    return nullptr;
}

// Released entries hold their id until sample drops them; with ids 0 and 2 listed, the result is
// 1.
int PointerTracker::freeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; })) return id;
}

void PointerTracker::press(bool mouse, int64_t finger, Vec2 p) {
    // A repeated press without a release only moves the pointer, so its id and seen flag survive.
    if (Pointer* existing = find(mouse, finger)) {
        existing->position = p;
        return;
    }
    Pointer np;
    np.mouse = mouse;
    np.finger = finger;
    // The mouse is pointer 0 whenever that is free, as the first finger would be on a phone.
    np.id = freeId();
    np.position = p;
    pointers_.push_back(np);
}

void PointerTracker::release(bool mouse, int64_t finger, Vec2 p) {
    Pointer* ptr = find(mouse, finger);
    if (!ptr) return;
    ptr->position = p;
    if (ptr->seen)
        pointers_.erase(pointers_.begin() + (ptr - pointers_.data()));
    else
        ptr->released = true;
}

void PointerTracker::mouseMoved(Vec2 p) {
    hover_ = p;
    if (secondaryDown_) secondaryPosition_ = p;
    if (Pointer* ptr = find(true, 0)) ptr->position = p;
}
void PointerTracker::mouseDown(Vec2 p) {
    hover_ = p;
    press(true, 0, p);
}
void PointerTracker::mouseUp(Vec2 p) {
    hover_ = p;
    release(true, 0, p);
}
void PointerTracker::fingerDown(int64_t f, Vec2 p) { press(false, f, p); }
void PointerTracker::fingerMoved(int64_t f, Vec2 p) {
    if (Pointer* ptr = find(false, f)) ptr->position = p;
}
void PointerTracker::fingerUp(int64_t f, Vec2 p) { release(false, f, p); }

void PointerTracker::secondaryDown(Vec2 p) {
    hover_ = p;
    secondaryPosition_ = p;
    secondaryDown_ = true;
    secondarySeen_ = false;
}
void PointerTracker::secondaryUp(Vec2 p) {
    hover_ = p;
    secondaryPosition_ = p;
    // Set only when no sample ran since the press; otherwise the button was already reported as
    // down.
    if (secondaryDown_ && !secondarySeen_) secondaryClick_ = true;
    secondaryDown_ = false;
}
void PointerTracker::wheel(Vec2 notches) { wheel_ += notches; }
void PointerTracker::keyFingerDown(Vec2 p) { press(false, kKeyFinger, p); }
void PointerTracker::keyFingerUp() {
    if (Pointer* ptr = find(false, kKeyFinger)) release(false, kKeyFinger, ptr->position);
}

void PointerTracker::sample(RawInput& raw) {
    raw.wheel = wheel_;
    // Notches add up between samples, so clearing them here keeps them from being reported twice.
    wheel_ = {};
    // A right click between two frames shows as down for one frame, as a quick left click does.
    raw.secondaryDown = secondaryDown_ || secondaryClick_;
    raw.secondaryPosition = secondaryPosition_;
    secondaryClick_ = false;
    secondarySeen_ = true;
    raw.pointers.clear();
    for (auto& p : pointers_) {
        raw.pointers.push_back({p.id, p.position});
        p.seen = true;
    }
    raw.hoverPosition = hover_;
    if (Pointer* mouse = find(true, 0)) raw.hoverPosition = mouse->position;
    // Has to come after the loop above, which gives released entries their one reported frame.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.released; }),
                    pointers_.end());
}

}  // namespace engine
