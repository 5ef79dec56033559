// Timed routines: first step at once, game-time waits, frame waits, stopping.
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Starts coroutines on a component, advances the world by simulated frames and reads from log
// which steps have run. The first step runs inside startRoutine, so for a single timed wait a log
// of size 1 means that the wait is still pending. Frames last 1/60 s of real time here, and the
// time scale turns that into game time. Callbacks from invoke and the count of physics steps are
// checked against the same clock.
class Host : public engine::Component {
    BS_COMPONENT(Host)
public:
    std::vector<std::string> log;
    engine::Routine waitThenMark(float seconds, std::string mark) {
        log.push_back("begin");
        co_await engine::WaitForSeconds{seconds};
        log.push_back(mark);
    }
    // Logs before each wait, so with n = 3 the start call writes f0, the next two frames write f1
    // and f2, and the third frame only leaves the loop.
    engine::Routine frameByFrame(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("f" + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame{};
        }
    }
    engine::Routine nested() {
        log.push_back("outer");
        // Awaiting the inner routine suspends this one until the inner body has ended; both write
        // to the same log.
        co_await waitThenMark(0.05f, "inner-done");
        log.push_back("outer-done");
    }
};

class RoutineTest : public testing_support::WorldTest {
protected:
    // The base class is constructed first, so world already exists when this initializer runs.
    Host* host = world.createObject("host")->addComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    host->startRoutine(host->waitThenMark(1, "end"));
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
}

struct WaitCase {
    float wait;
    int framesToEnd;  // at 60 frames per second
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, WaitEndsInTheFirstFrameWhereEnoughGameTimePassed) {
    host->startRoutine(host->waitThenMark(GetParam().wait, "end"));
    // For a framesToEnd of 1 this runs no frame and checks only that the start call did not finish
    // the wait.
    frames(GetParam().framesToEnd - 1);
    EXPECT_EQ(host->log.size(), 1u);
    frames(1);
    EXPECT_EQ(host->log.back(), "end");
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{0.0f, 1},      // never within the same frame
                                           WaitCase{0.001f, 1},    // shorter than a frame: next frame
                                           WaitCase{1.0f / 60, 1}, WaitCase{0.5f, 30}, WaitCase{1.0f, 60},
                                           WaitCase{1.01f, 61}));

TEST_F(RoutineTest, TimeScaleZeroHoldsEveryWaitAndHalfSpeedDoublesIt) {
    host->startRoutine(host->waitThenMark(0.0f, "zero"));
    world.timeState().timeScale = 0;
    frames(120);
    EXPECT_EQ(host->log.size(), 1u);
    world.timeState().timeScale = 0.5f;
    host->log.clear();
    // The held "zero" routine must go before time moves again, or its mark would land in the
    // cleared log and upset the count.
    host->stopAllRoutines();
    host->startRoutine(host->waitThenMark(0.5f, "half"));
    // At half speed each frame adds 1/120 s, so 0.5 s of game time needs 60 frames and 59 fall
    // just short.
    frames(59);
    EXPECT_EQ(host->log.size(), 1u);
    frames(1);
    EXPECT_EQ(host->log.back(), "half");
}

TEST_F(RoutineTest, FrameWaitsResumeOncePerFrame) {
    host->startRoutine(host->frameByFrame(3));
    frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(RoutineTest, StopByHandleAlsoAfterTheEnd) {
    auto h = host->startRoutine(host->waitThenMark(0.1f, "end"));
    host->stopRoutine(h);
    // Twenty frames are a third of a second, well past the 0.1 s wait, so a routine that was still
    // alive would have logged its end.
    frames(20);
    EXPECT_EQ(host->log.size(), 1u);
    host->stopRoutine(h);  // harmless after it ended
    auto done = host->startRoutine(host->waitThenMark(0.0f, "x"));
    // The zero wait ends in the first of these frames, so the handle is already stale when it is
    // stopped.
    frames(2);
    host->stopRoutine(done);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, StopsWhenTheOwnerIsDestroyedOrDeactivated) {
    host->startRoutine(host->waitThenMark(0.1f, "end"));
    host->gameObject().setActive(false);
    // No frame runs between the two calls: even a brief deactivation ends the routine, and
    // activating again does not bring it back.
    host->gameObject().setActive(true);
    frames(20);
    EXPECT_EQ(host->log.size(), 1u);

    Host* other = world.createObject("other")->addComponent<Host>();
    other->startRoutine(other->waitThenMark(0.1f, "end"));
    world.destroy(&other->gameObject());
    frames(20);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    host->startRoutine(host->nested());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer", "begin"}));
    // The parent goes on in the same frame in which the inner wait ends, since both marks are
    // present after exactly three frames.
    frames(3);  // 0.05 s
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer", "begin", "inner-done", "outer-done"}));
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingCountGameTime) {
    int once = 0, repeats = 0;
    host->invoke([&] { ++once; }, 0.5f);
    host->invokeRepeating([&] { ++repeats; }, 0.0f, 0.25f);
    frames(60);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
}

TEST_F(RoutineTest, PhysicsStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        uint64_t steps;
    };
    // Sixty frames are one real second. Full speed gives 50 steps, so a step is 0.02 s of game
    // time, and half speed gives 25.
    for (Case c : {Case{1, 50}, Case{0.5f, 25}, Case{0, 0}}) {
        world.timeState().timeScale = c.scale;
        // The step count runs on across the cases, so each one compares the difference.
        uint64_t before = world.timeState().fixedStepCount;
        frames(60);
        EXPECT_EQ(world.timeState().fixedStepCount - before, c.steps) << "time scale " << c.scale;
    }
}

}  // namespace
