// The pure aiming rules: swipe classification, angle clamps and the rate-based turn.
#include "game/controls/aim_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Swipe;
namespace aim = game::aim;

struct ClassifyCase {
    engine::Vec2 v;
    Swipe expected;
};

class ClassifySwipe : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifySwipe, SixtyDegreeStraightBandsAndDiagonalsBetween) {
    EXPECT_EQ(aim::classifySwipe(GetParam().v), GetParam().expected)
        << GetParam().v.x << ", " << GetParam().v.y;
}

const float kSin60 = std::sqrt(3.0f) / 2;

INSTANTIATE_TEST_SUITE_P(
    Table, ClassifySwipe,
    ::testing::Values(ClassifyCase{{0, 1}, Swipe::Up}, ClassifyCase{{0, -1}, Swipe::Down},
                      ClassifyCase{{-1, 0}, Swipe::Left}, ClassifyCase{{1, 0}, Swipe::Right},
                      // 60 degrees from the horizontal: x exactly 0.5 lies outside the open Up band.
                      ClassifyCase{{0.5f, kSin60}, Swipe::UpRight}, ClassifyCase{{-0.5f, kSin60}, Swipe::UpLeft},
                      ClassifyCase{{0.49f, 0.87f}, Swipe::Up}, ClassifyCase{{kSin60, -0.5f}, Swipe::DownRight},
                      ClassifyCase{{-kSin60, -0.5f}, Swipe::DownLeft}, ClassifyCase{{-0.87f, 0.49f}, Swipe::Left},
                      ClassifyCase{{0, 0}, Swipe::None}));

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngle : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngle, BringsReadBackAnglesIntoTheRange) {
    const ClampCase& c = GetParam();
    EXPECT_FLOAT_EQ(aim::clampAngle(c.angle, c.min, c.max), c.expected)
        << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClampAngle,
    ::testing::Values(ClampCase{350, -10, 10, -10},  // 350 - 360 lies on the edge
                      ClampCase{355, -10, 10, -5},   // a read-back just under 360 is a small negative
                      ClampCase{5, -10, 10, 5},
                      ClampCase{20, -10, 10, 10},    // -340 still outside: the nearer bound, 10
                      ClampCase{200, -10, 10, -10},  // -160: nearer to -10 (150) than to 10 (170)
                      ClampCase{10, 150, 210, 150},  // 370 still outside; 150 is 140 away, 210 is 160
                      ClampCase{170, 150, 210, 170},
                      ClampCase{200, 180, 180, 180},
                      ClampCase{0, 180, 180, 180},   // a tie between equal bounds returns max
                      ClampCase{-5, 0, 10, 0}));     // min 0: neither wrap applies, a plain clamp

TEST(YawClamps, JoystickLowerBoundWinsWhenTheBoundsCross) {
    EXPECT_FLOAT_EQ(aim::clampYawLowerWins(215, 150, 210), 210);
    EXPECT_FLOAT_EQ(aim::clampYawLowerWins(140, 150, 210), 150);
    EXPECT_FLOAT_EQ(aim::clampYawLowerWins(180, 150, 210), 180);
    // Crossed: 180 is at or above max 150, lowered to it, then at or below min 210, raised to it.
    EXPECT_FLOAT_EQ(aim::clampYawLowerWins(180, 210, 150), 210);
}

TEST(YawClamps, GestureClampTestsTheLowerBoundFirst) {
    EXPECT_FLOAT_EQ(aim::clampYawMinFirst(210, 150, 210), 210);
    EXPECT_FLOAT_EQ(aim::clampYawMinFirst(150, 150, 210), 150);
    EXPECT_FLOAT_EQ(aim::clampYawMinFirst(300, 150, 210), 210);
    EXPECT_FLOAT_EQ(aim::clampYawMinFirst(180, 210, 150), 210);  // crossed: at or below min first
}

struct RateCase {
    float deflection, power, expected;  // RotateSpeed 3, smooth 2
};

class RateTurn : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateTurn, SignTimesSpeedTimesPowerOverSmooth) {
    const RateCase& c = GetParam();
    EXPECT_NEAR(aim::rateTurn(c.deflection, 3, c.power, 2), c.expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, RateTurn,
                         ::testing::Values(RateCase{1, 2, 1.5f}, RateCase{0.5f, 2, 0.375f}, RateCase{-0.5f, 2, -0.375f},
                                           RateCase{-1, 2, -1.5f}, RateCase{0, 2, 0},
                                           // power 0: 0^0 is 1 and the sign of 0 counts as +1, so it turns at rest
                                           RateCase{0, 0, 1.5f}));

TEST(ShortestAngleDifference, LiesInMinus180To180) {
    EXPECT_FLOAT_EQ(aim::shortestAngleDifference(370, 150), 140);
    EXPECT_FLOAT_EQ(aim::shortestAngleDifference(370, 210), -160);
    EXPECT_FLOAT_EQ(aim::shortestAngleDifference(0, 180), 180);
    EXPECT_FLOAT_EQ(aim::shortestAngleDifference(180, 0), 180);
}

}  // namespace
