// Whole-text number parsing: trailing junk, empty text and non-finite values are refused.
#include "engine/app/text_numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Feeds text to the engine's number parsers and checks that each call gives either the exact value
// or an empty result. Every parser has to use up the whole text, so both leading and trailing
// extras count as failures. The optional bounds arguments are inclusive at both ends.
TEST(TextNumbers, FloatsMustBeWholeAndFinite) {
    EXPECT_EQ(engine::parseFiniteFloat("0.25"), 0.25f);
    EXPECT_EQ(engine::parseFiniteFloat("-3"), -3.0f);
    for (const char* bad : {"", "3x", "soon", "nan", "inf", "1e99"})
        EXPECT_FALSE(engine::parseFiniteFloat(bad)) << bad;
}

TEST(TextNumbers, IntegersMustBeWholeAndInRange) {
    EXPECT_EQ(engine::parseInt32("-12"), -12);
    // This is 2^64 - 1, the largest value that fits.
    EXPECT_EQ(engine::parseUint64("18446744073709551615"), 18446744073709551615ull);
    for (const char* bad : {"", "1.5", "7 ", "99999999999"}) EXPECT_FALSE(engine::parseInt32(bad)) << bad;
    for (const char* bad : {"-1", "", "x"}) EXPECT_FALSE(engine::parseUint64(bad)) << bad;
}

TEST(TextNumbers, FloatsKeepToTheirRangeAndToPlainDecimals) {
    EXPECT_EQ(engine::parseFiniteFloat("86400", 0, 86400), 86400.0f);
    // A float holds 86400.5 exactly, so this really tests the bound and not a value rounded down
    // to 86400.
    EXPECT_FALSE(engine::parseFiniteFloat("86400.5", 0, 86400));
    EXPECT_FALSE(engine::parseFiniteFloat("-0.5", 0, 1));
    // Beyond a float but inside a double: refused, never made infinite.
    EXPECT_FALSE(engine::parseFiniteFloat("1e300"));
    // 1e400 is beyond even a double, whose largest value is about 1.8e308, while 1e300 below still
    // fits.
    for (const char* bad : {" 3", "0x10", "infinity", "1e400", "--1", "3e"})
        EXPECT_FALSE(engine::parseFiniteDouble(bad)) << bad;
    EXPECT_EQ(engine::parseFiniteDouble("1e300"), 1e300);
}

TEST(TextNumbers, IntegersAreRead64BitsWideThenChecked) {
    EXPECT_EQ(engine::parseInt64("-9223372036854775808"), INT64_MIN);
    // One past INT64_MAX.
    EXPECT_FALSE(engine::parseInt64("9223372036854775808"));
    EXPECT_EQ(engine::parseInt64("+7"), 7);
    // 4294967297 must not come back as 1, nor 2147483648 as a negative number.
    for (const char* bad : {"4294967297", "2147483648", "-2147483649"}) EXPECT_FALSE(engine::parseInt32(bad)) << bad;
    EXPECT_EQ(engine::parseInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(engine::parseInt32("8192", 1, 8192), 8192);
    EXPECT_FALSE(engine::parseInt32("0", 1, 8192));
    EXPECT_FALSE(engine::parseInt32("8193", 1, 8192));
}

}  // namespace
