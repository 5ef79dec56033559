// Whole-text number parsing: trailing junk, empty text and non-finite values are refused.
#include "engine/app/text_numbers.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TextNumbers, FloatsMustBeWholeAndFinite) {
    EXPECT_EQ(engine::parseFiniteFloat("0.25"), 0.25f);
    EXPECT_EQ(engine::parseFiniteFloat("-3"), -3.0f);
    for (const char* bad : {"", "3x", "soon", "nan", "inf", "1e99"})
        EXPECT_FALSE(engine::parseFiniteFloat(bad)) << bad;
}

TEST(TextNumbers, IntegersMustBeWholeAndInRange) {
    EXPECT_EQ(engine::parseInt32("-12"), -12);
    EXPECT_EQ(engine::parseUint64("18446744073709551615"), 18446744073709551615ull);
    for (const char* bad : {"", "1.5", "7 ", "99999999999"}) EXPECT_FALSE(engine::parseInt32(bad)) << bad;
    for (const char* bad : {"-1", "", "x"}) EXPECT_FALSE(engine::parseUint64(bad)) << bad;
}

}  // namespace
