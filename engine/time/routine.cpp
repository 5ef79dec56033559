// Wait bookkeeping and stepping of nested routines.
#include "engine/time/routine.hpp"

#include "engine/time/time.hpp"

namespace engine {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = Wait::Seconds;
    waitSeconds = w.seconds;
    waitStartTime = Time::timeAsDouble();
    waitStartFrame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    waitStartFrame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    until = std::move(w.condition);
    waitStartFrame = Time::frameCount();
    return {};
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
    if (!child) return true;
    child.resume();
    if (!child.done()) return false;
    child.destroy();
    child = {};
    return true;
}

namespace {
bool waitOver(const Routine::promise_type& p, double now, uint64_t frame, bool timeRuns) {
    switch (p.wait) {
        case Routine::Wait::None:
            return true;
        case Routine::Wait::Frame:
            return frame > p.waitStartFrame;
        case Routine::Wait::Seconds:
            // Small tolerance so that sums of frame deltas meet round waits exactly.
            return timeRuns && frame > p.waitStartFrame && now - p.waitStartTime >= p.waitSeconds - 1e-9;
        case Routine::Wait::Until:
            return frame > p.waitStartFrame && (!p.until || p.until());
    }
    return true;
}

// Steps the routine whose frame is h; returns true when h has finished.
bool stepHandle(Routine::Handle h, double now, uint64_t frame, bool timeRuns) {
    auto& p = h.promise();
    if (p.child) {
        if (!stepHandle(p.child, now, frame, timeRuns)) return false;
        p.child.destroy();
        p.child = {};
        // The nested routine ended: the parent goes on at once.
        p.wait = Routine::Wait::None;
        h.resume();
        return h.done();
    }
    if (!waitOver(p, now, frame, timeRuns)) return false;
    p.wait = Routine::Wait::None;
    h.resume();
    return h.done();
}
}  // namespace

bool Routine::step(double now, uint64_t frame, bool timeRuns) {
    if (done()) return false;
    return !stepHandle(h_, now, frame, timeRuns);
}

}  // namespace engine
