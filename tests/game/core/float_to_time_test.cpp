// The thirteen time formats, their digit rules, and the unknown-format answer.
#include "game/core/float_to_time.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One conversion: the time, the format key and the exact text expected for it.
struct FormatCase {
    float seconds;
    const char* format;
    const char* expected;
};

class FloatToTimeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FloatToTimeTest, Formats) {
    const FormatCase& c = GetParam();
    // The message repeats the time and the key, since a failing row could otherwise be told just
    // by its index.
    EXPECT_EQ(game::floatToTime(c.seconds, c.format), c.expected) << c.seconds << " as \"" << c.format << "\"";
}

// 125.4317 seconds are 2 minutes and 5.4317 seconds. The fraction is cut, so three digits give 431
// where rounding would give 432. Keys without a minutes part drop the whole minutes and put a
// colon before the fraction, so "00.00" gives 05:43. Two zeros in the leading place pad it to two
// digits, as in 02:05, while one zero leaves 2:05.
INSTANTIATE_TEST_SUITE_P(EveryKey, FloatToTimeTest,
                         ::testing::Values(FormatCase{125.4317f, "0:00.0", "2:05.4"},
                                           FormatCase{125.4317f, "0:00.00", "2:05.43"},
                                           FormatCase{125.4317f, "0:00.000", "2:05.431"},
                                           FormatCase{125.4317f, "#0:00", "2:05"},
                                           FormatCase{125.4317f, "#00:00", "02:05"},
                                           FormatCase{125.4317f, "#0:00.0", "2:05.4"},
                                           FormatCase{125.4317f, "#0:00.00", "2:05.43"},
                                           FormatCase{125.4317f, "#0:00.000", "2:05.431"},
                                           FormatCase{125.4317f, "00.0", "05:4"},
                                           FormatCase{125.4317f, "00.00", "05:43"},
                                           FormatCase{125.4317f, "00.000", "05:431"},
                                           FormatCase{125.4317f, "#0.0", "5:4"},
                                           FormatCase{125.4317f, "#00.000", "05:431"}));

// Covers the edges between units. There is no hours part, so 3600 seconds read 60:00.000 and 4500
// read 75:00. In the last row 75.25 seconds lose their full minute and leave 15:25.
INSTANTIATE_TEST_SUITE_P(ScoreForm, FloatToTimeTest,
                         ::testing::Values(FormatCase{0, "0:00.000", "0:00.000"},
                                           FormatCase{59.9999f, "0:00.000", "0:59.999"},  // truncated, not rounded
                                           FormatCase{60, "0:00.000", "1:00.000"},
                                           FormatCase{3599.5f, "0:00.000", "59:59.500"},
                                           FormatCase{3600, "0:00.000", "60:00.000"},
                                           FormatCase{4500, "#00:00", "75:00"},  // digits are never cut
                                           FormatCase{75.25f, "00.00", "15:25"}));

// Times beyond every integer type print the float's own digits, not a wrapped count.
INSTANTIATE_TEST_SUITE_P(HugeAndNonFiniteTimes, FloatToTimeTest,
                         ::testing::Values(FormatCase{1e30f, "#0:00", "16666666917457770331278147584:00"},
                                           FormatCase{-1e30f, "#0:00", "-16666666917457770331278147584:00"},
                                           FormatCase{std::numeric_limits<float>::infinity(), "#0:00", "Infinity:NaN"},
                                           FormatCase{std::numeric_limits<float>::quiet_NaN(), "00.0", "NaN:NaN"}));

// A key must match as a whole: one zero too many, a colon in place of the point or a trailing
// space gives "error" and not the nearest known format.
INSTANTIATE_TEST_SUITE_P(UnknownKeys, FloatToTimeTest,
                         ::testing::Values(FormatCase{12, "", "error"}, FormatCase{12, "0:00:000", "error"},
                                           FormatCase{12, "0:00.0000", "error"}, FormatCase{12, "0:00.000 ", "error"},
                                           FormatCase{12, "#0:00.0000", "error"}, FormatCase{12, "hh:mm", "error"}));

}  // namespace
