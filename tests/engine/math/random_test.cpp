// Range rules of the random generator and its reproducibility.
#include <gtest/gtest.h>

#include "engine/math/random.hpp"

namespace {

TEST(Random, IntegerRangeExcludesMaxAndCollapsesToMin) {
    engine::Random r(3);
    bool sawMin = false, sawTop = false;
    // With 2000 draws from three values, missing one by chance is practically impossible, and the
    // fixed seed makes each run alike.
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
        sawTop |= v == 2;
    }
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(r.range(5, 5), 5);
    // A reversed range gives its first argument, just as an empty one does.
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.range(-3, -2), -3);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    engine::Random r(9);
    // Either end may be returned, but neither has to turn up.
    for (int i = 0; i < 10000; ++i) {
        float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // All three generators draw once per turn, so the same positions are compared; one
        // difference is enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
