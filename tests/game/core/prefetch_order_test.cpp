// The run order used for reading ahead: every member's index stays its own through gaps and
// closing up, so unlisting always takes out the one asked for.
#include "game/core/prefetch_order.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using game::PrefetchOrder;

TEST(PrefetchOrder, UnlistingInAnyOrderTakesOutExactlyTheOneAsked) {
    // Orders of removal: from the front, from the back, every other one (closing up midway).
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 2, 4, 6, 8, 1, 3, 5, 7, 9}, {5, 6, 0, 9, 1, 8}};
    for (const auto& order : orders) {
        PrefetchOrder list;
        std::array<uint32_t, 10> listed;
        listed.fill(PrefetchOrder::kUnlisted);
        std::array<int, 10> places{};
        for (size_t i = 0; i < listed.size(); ++i) {
            PrefetchOrder::Places p;
            p.at[0] = &places[i];
            list.add(listed[i], p);
            list.add(listed[i], p);  // a second listing changes nothing
        }
        ASSERT_EQ(list.size(), 10u);
        std::vector<bool> gone(10, false);
        for (int k : order) {
            list.remove(listed[static_cast<size_t>(k)]);
            gone[static_cast<size_t>(k)] = true;
            EXPECT_EQ(listed[static_cast<size_t>(k)], PrefetchOrder::kUnlisted);
            list.remove(listed[static_cast<size_t>(k)]);  // unlisting twice is harmless
            size_t left = 0;
            for (size_t i = 0; i < listed.size(); ++i) {
                if (gone[i]) continue;
                ++left;
                EXPECT_NE(listed[i], PrefetchOrder::kUnlisted) << i;
                list.prefetchAfter(listed[i]);  // never reads past the end or into a gap
            }
            EXPECT_EQ(list.size(), left);
        }
        // Those left keep their order of listing, and can still be unlisted one by one.
        uint32_t last = 0;
        bool first = true;
        for (size_t i = 0; i < listed.size(); ++i) {
            if (gone[i]) continue;
            if (!first) {
                EXPECT_GT(listed[i], last) << i;
            }
            last = listed[i], first = false;
        }
        for (size_t i = 0; i < listed.size(); ++i) list.remove(listed[i]);
        EXPECT_EQ(list.size(), 0u);
    }
}

}  // namespace
