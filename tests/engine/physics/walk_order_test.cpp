// The pay order of a walk over the owed list: the queries' grid pays in it, so a tree built from
// its payments is the one the list walk would have built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/walk_order.hpp"

namespace engine {
namespace {

// The walk itself: each due entry found is paid and swapped out for the last.
std::vector<uint32_t> walked(uint32_t size, const std::vector<uint32_t>& due) {
    std::vector<uint32_t> list(size);
    for (uint32_t i = 0; i < size; ++i) list[i] = i;
    std::vector<uint32_t> paid;
    for (size_t i = 0; i < list.size();) {
        if (std::find(due.begin(), due.end(), list[i]) == due.end()) {
            ++i;
            continue;
        }
        paid.push_back(list[i]);
        list[i] = list.back();
        list.pop_back();
    }
    return paid;
}

TEST(WalkOrder, TheLastEntryPutInAPaidPlaceIsPaidNext) {
    // Places 1 and 4 of five are due: paying 1 puts 4 there, which is paid before anything else.
    WalkOrder w;
    std::vector<uint32_t> due{4, 1};
    w.order(5, due);
    EXPECT_EQ(due, (std::vector<uint32_t>{1, 4}));
    // Places 0 and 3 of five: paying 0 puts 4 (not due) there; 3 comes later in its own place.
    due = {3, 0};
    w.order(5, due);
    EXPECT_EQ(due, (std::vector<uint32_t>{0, 3}));
    // Places 0, 3 and 4 of five: paying 0 brings 4, paid next, which brings 3, paid next.
    due = {0, 3, 4};
    w.order(5, due);
    EXPECT_EQ(due, (std::vector<uint32_t>{0, 4, 3}));
}

TEST(WalkOrder, PaysInTheOrderOfTheWalkForAnyDueSet) {
    std::mt19937 rng(11);
    WalkOrder w;  // reused, as the world reuses it
    for (int round = 0; round < 4000; ++round) {
        const uint32_t size = 1 + rng() % 60;
        const uint32_t share = rng() % 101;  // percent of the list that is due, none to all
        std::vector<uint32_t> due;
        for (uint32_t i = 0; i < size; ++i)
            if (rng() % 100 < share) due.push_back(i);
        std::shuffle(due.begin(), due.end(), rng);
        const std::vector<uint32_t> expected = walked(size, due);
        w.order(size, due);
        ASSERT_EQ(due, expected) << "round " << round << ", " << size << " entries";
    }
}

}  // namespace
}  // namespace engine
