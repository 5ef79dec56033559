// Timed routines as C++20 coroutines: `co_await WaitForSeconds{2}` waits in game time,
// `co_await NextFrame{}` waits one frame, `co_await otherRoutine()` runs a nested routine to its end.
#pragma once

#include "engine/time/coroutine.hpp"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitForSeconds {
    float seconds;  // game time
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Frame, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double waitSeconds = 0;
        double waitStartTime = 0;
        uint64_t waitStartFrame = 0;
        std::function<bool()> until;
        Handle child;  // nested routine being awaited, owned here

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Routines carry no exceptions in the game's flow; one escaping is a bug.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);

        // Runs the nested routine's first step at once; the parent waits only if it did not finish.
        struct ChildAwaiter {
            promise_type* parent;
            Handle child;
            bool await_ready();
            void await_suspend(std::coroutine_handle<>) { parent->child = child; }
            void await_resume() {}
        };
        ChildAwaiter await_transform(Routine&& r);

        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }
    Handle handle() const { return h_; }

    // Resumes the innermost awaited routine when its wait is over. Returns true while not finished.
    // `now` is game time in seconds, `frame` the frame count, `timeRuns` false while the time scale is 0.
    bool step(double now, uint64_t frame, bool timeRuns);
    // Runs the first step (used when a routine is started).
    void runFirstStep() {
        if (h_ && !h_.done()) h_.resume();
    }

private:
    friend struct promise_type;
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
    return ChildAwaiter{this, r.release()};
}

// Identifies a started routine; stopping by it is allowed at any time, also after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
