// Watching a component: the watcher hears of each change of the target's enabled flag and of its
// destruction, and nothing once the watch has ended or the watcher is gone.
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Runs a table of cases through one test: a target and a watcher are built on separate objects, a
// watch is set, one action follows, and the number of callbacks is compared with the table. The
// callback counts through a pointer into the test's own variable, so the count can still be read
// after the watcher is destroyed. Two frames run after the action, before the count is checked.
class Target : public engine::Component {
    BS_COMPONENT(Target)
};

class Watcher : public engine::Component {
    BS_COMPONENT(Watcher)
public:
    // Must be set before the watch can fire, since the callback follows it without a null check.
    int* heard = nullptr;
    // Receives the watcher, not the target, so the cast holds as long as the watch was set with a
    // Watcher.
    static void changed(engine::Component& w) { ++*static_cast<Watcher&>(w).heard; }
};

enum class Then { DisableTarget, DisableThenEnable, EnableTheEnabled, DestroyTarget, DestroyTargetsObject,
                  UnwatchThenDisable, DestroyWatcherThenDisable, WatchTwiceThenDisable };

struct WatchCase {
    Then then;
    int heard;
};

class WatchTest : public testing_support::WorldTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchTest, TheWatcherHearsEachChangeWhileTheWatchStands) {
    auto* targetObject = world.createObject("Target");
    auto* target = targetObject->addComponent<Target>();
    auto* watcherObject = world.createObject("Watcher");
    auto* watcher = watcherObject->addComponent<Watcher>();
    int heard = 0;
    watcher->heard = &heard;
    frames(1);
    world.watch(*target, *watcher, &Watcher::changed);
    switch (GetParam().then) {
        case Then::DisableTarget: target->setEnabled(false); break;
        case Then::DisableThenEnable:
            // Two real changes of the flag, so two calls are expected; setting the value it
            // already has, as in the next case, gives none.
            target->setEnabled(false);
            target->setEnabled(true);
            break;
        case Then::EnableTheEnabled: target->setEnabled(true); break;
        case Then::DestroyTarget: world.destroy(target); break;
        case Then::DestroyTargetsObject: world.destroy(targetObject); break;
        case Then::UnwatchThenDisable:
            world.unwatch(target->handleId(), *watcher);
            target->setEnabled(false);
            break;
        case Then::DestroyWatcherThenDisable:
            world.destroy(watcherObject);
            // Lets the watcher's destruction finish before the target changes.
            frames(1);
            target->setEnabled(false);
            break;
        case Then::WatchTwiceThenDisable:
            // Repeating the same watch must not add a second entry: one disable is still heard
            // once, not twice.
            world.watch(*target, *watcher, &Watcher::changed);
            target->setEnabled(false);
            break;
    }
    frames(2);
    EXPECT_EQ(heard, GetParam().heard);
}

// Destroying the target counts as one change, whether the component or its whole object is
// destroyed.
INSTANTIATE_TEST_SUITE_P(Table, WatchTest,
                         ::testing::Values(WatchCase{Then::DisableTarget, 1}, WatchCase{Then::DisableThenEnable, 2},
                                           WatchCase{Then::EnableTheEnabled, 0}, WatchCase{Then::DestroyTarget, 1},
                                           WatchCase{Then::DestroyTargetsObject, 1},
                                           WatchCase{Then::UnwatchThenDisable, 0},
                                           WatchCase{Then::DestroyWatcherThenDisable, 0},
                                           WatchCase{Then::WatchTwiceThenDisable, 1}));

}  // namespace
