// The portable float text must equal std::to_chars exactly: stored preference strings written by the
// browser build and by the desktop build are then the same.
#include "engine/app/float_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::string toChars(float f) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, end);
}

float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(FloatText, WritesTheShortestTextInTheShorterNotation) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.5"},        {1.0f, "1"},         {100.0f, "100"},           {0.001f, "0.001"},
        {0.0001f, "1e-04"},   {1e-5f, "1e-05"},    {1.5e10f, "1.5e+10"},  {1e10f, "1e+10"},
        {123456.7f, "123456.7"}, {240823472.0f, "240823472"}, {0.1f, "0.1"}, {-2.25f, "-2.25"},
        {0.0f, "0"},          {-0.0f, "-0"},       {std::numeric_limits<float>::infinity(), "inf"},
        {3.4028235e38f, "3.4028235e+38"},          {1e-45f, "1e-45"},         {0.00024414062f, "0.00024414062"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::floatTextPortable(c.value), c.text) << c.text;
        EXPECT_EQ(engine::floatText(c.value), c.text) << c.text;
    }
}

// Powers of two have lopsided rounding intervals; their neighbours sit at every exponent.
TEST(FloatText, MatchesToCharsAroundEveryPowerOfTwo) {
    for (int e = -149; e < 128; ++e) {
        uint32_t bits;
        const float p = std::ldexp(1.0f, e);
        std::memcpy(&bits, &p, sizeof bits);
        for (int k = -2; k <= 2; ++k) {
            const float f = fromBits(bits + static_cast<uint32_t>(k));
            if (!std::isfinite(f)) continue;
            ASSERT_EQ(engine::floatTextPortable(f), toChars(f)) << "2^" << e << " + " << k << " ulp";
        }
    }
}

TEST(FloatText, MatchesToCharsOnRandomBitPatterns) {
    std::mt19937 random(20261223);
    for (int i = 0; i < 30000; ++i) {
        const float f = fromBits(static_cast<uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(engine::floatTextPortable(f), toChars(f)) << std::hexfloat << f;
    }
}

// The values the settings sliders and the score keep: small steps and game times in seconds.
TEST(FloatText, MatchesToCharsOnSliderStepsAndTimes) {
    for (int i = 0; i <= 1000; ++i) {
        const float step = static_cast<float>(i) / 1000.0f;
        ASSERT_EQ(engine::floatTextPortable(step), toChars(step)) << i;
        const float seconds = static_cast<float>(i) * 0.37f + 0.016666668f;
        ASSERT_EQ(engine::floatTextPortable(seconds), toChars(seconds)) << i;
    }
}

}  // namespace
