// Listener lists: every listener once, in the order added, however many; one added while invoking
// waits for the next invoke; removing them all leaves a list that takes new ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/event.hpp"

namespace {

// Checks that Event calls its listeners in order, holds back one added during an invoke and lets
// go of what listeners capture. Order is read from strings the listeners write, release from the
// use count of a shared_ptr they hold by value.
TEST(EventTest, CallsEveryListenerInTheOrderAddedWithTheArgument) {
    for (int count : {0, 1, 2, 3, 5, 9}) {
        engine::Event<int> e;
        std::vector<std::string> calls;
        for (int i = 0; i < count; ++i) e.addListener([&calls, i](int v) { calls.push_back(std::to_string(i) + ":" + std::to_string(v)); });
        e.invoke(7);
        std::vector<std::string> want;
        for (int i = 0; i < count; ++i) want.push_back(std::to_string(i) + ":7");
        EXPECT_EQ(calls, want) << count << " listeners";
        EXPECT_EQ(e.listenerCount(), static_cast<size_t>(count));
    }
}

TEST(EventTest, AListenerAddedWhileInvokingWaitsForTheNextInvoke) {
    engine::Event<> e;
    int first = 0, added = 0;
    e.addListener([&] {
        ++first;
        // This changes the list while it is being walked. The second invoke adds one more
        // listener, yet only the one from the first invoke runs, so added is 1.
        e.addListener([&] { ++added; });
    });
    e.invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 0);
    e.invoke();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(added, 1);
}

TEST(EventTest, RemovingAllReleasesWhatTheListenersHoldAndTakesNewOnes) {
    auto held = std::make_shared<int>(0);
    engine::Event<> e;
    for (int i = 0; i < 3; ++i) e.addListener([held] { ++*held; });
    // One reference here and one in each of the three listeners.
    EXPECT_EQ(held.use_count(), 4);
    e.removeAllListeners();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(e.listenerCount(), 0u);
    e.invoke();  // nothing to call
    e.addListener([held] { *held += 10; });
    e.invoke();
    // Listeners that had survived the removal would each have added 1 on top.
    EXPECT_EQ(*held, 10);
}

TEST(EventTest, ListenersGoWithTheEvent) {
    auto held = std::make_shared<int>(0);
    {
        engine::Event<int> e;
        for (int i = 0; i < 5; ++i) e.addListener([held](int) {});
        EXPECT_EQ(held.use_count(), 6);
    }
    // Leaving the block destroyed the event and with it the five captured copies.
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
