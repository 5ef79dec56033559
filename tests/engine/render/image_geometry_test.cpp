// Image geometry: horizontal, vertical and radial fills, nine-slicing, aspect fitting, uv mapping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/image_geometry.hpp"

namespace {

namespace ug = engine::ui_geometry;
using engine::Image;
using engine::Rect;
using engine::Vec2;

const ug::UvBox kFullUv{};

// Whether a point lies inside one of the triangles.
bool covers(const std::vector<ug::Vertex>& t, Vec2 p) {
    // Cross product of the edge a-b with a-q: positive when q lies left of the edge, negative when
    // right, zero on its line.
    auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        float d1 = side(t[i].position, t[i + 1].position, p), d2 = side(t[i + 1].position, t[i + 2].position, p);
        float d3 = side(t[i + 2].position, t[i].position, p);
        // A point is outside only when it is left of one edge and right of another, so either
        // winding works and a point on an edge counts as covered. For the triangle (0,0), (10,0),
        // (0,10), the point (2,2) gives 20, 60, 20 and is inside; (10,10) gives 100 and -100 and
        // is outside.
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// One radial fill: the rect, the edge it starts from, its direction and the filled share.
struct AreaCase {
    Rect rect;
    int origin;
    bool clockwise;
    float amount;
};

class RadialAreaTest : public ::testing::TestWithParam<AreaCase> {};

// On any rectangle a quarter turn from an edge's centre sweeps exactly a quarter of the area, so the
// filled area at multiples of a quarter is the fill amount times the area, for every origin and way.
TEST_P(RadialAreaTest, QuarterTurnsCoverTheirShareOfTheRect) {
    const AreaCase c = GetParam();
    auto tris = ug::filled(c.rect, kFullUv, Image::FillMethod::Radial360, c.origin, c.clockwise, c.amount);
    EXPECT_NEAR(ug::area(tris), c.amount * c.rect.width * c.rect.height, 1e-2);
}

// The shares 0.125 and 0.625 are not quarters, but they hold on a square: an eighth of a turn from
// an edge's centre ends exactly in a corner and cuts off 50 * 50 / 2 = 1250 of 10000. On a rect
// with unequal sides they would not.
INSTANTIATE_TEST_SUITE_P(Table, RadialAreaTest,
                         ::testing::Values(AreaCase{{0, 0, 100, 100}, 0, true, 0.25f}, AreaCase{{0, 0, 100, 100}, 1, false, 0.5f},
                                           AreaCase{{10, 20, 300, 80}, 2, true, 0.75f},
                                           AreaCase{{10, 20, 300, 80}, 3, false, 0.25f},
                                           AreaCase{{0, 0, 40, 160}, 0, false, 0.5f},
                                           AreaCase{{0, 0, 100, 100}, 0, true, 0.125f},
                                           AreaCase{{0, 0, 100, 100}, 2, false, 0.625f}));

// A quarter fill with one probe point that must be covered and one that must not.
struct WedgeCase {
    int origin;
    bool clockwise;
    Vec2 inside, outside;  // probe points on a 100 x 100 rect at the origin, a quarter filled
};

class RadialWedgeTest : public ::testing::TestWithParam<WedgeCase> {};

// The area alone cannot tell which quarter is filled, so this probes points. The table fixes the
// origins as 0 bottom, 1 right, 2 top and 3 left.
TEST_P(RadialWedgeTest, AQuarterStartsAtTheOriginEdgeAndTurnsTheAskedWay) {
    const WedgeCase c = GetParam();
    auto tris = ug::filled({0, 0, 100, 100}, kFullUv, Image::FillMethod::Radial360, c.origin, c.clockwise, 0.25f);
    EXPECT_TRUE(covers(tris, c.inside));
    EXPECT_FALSE(covers(tris, c.outside));
}

// Screen y grows upward: "clockwise from the bottom" sweeps through the bottom-left quarter first.
INSTANTIATE_TEST_SUITE_P(Table, RadialWedgeTest,
                         ::testing::Values(WedgeCase{0, true, {20, 20}, {80, 20}}, WedgeCase{0, false, {80, 20}, {20, 20}},
                                           WedgeCase{1, true, {80, 20}, {80, 80}}, WedgeCase{1, false, {80, 80}, {80, 20}},
                                           WedgeCase{2, true, {80, 80}, {20, 80}}, WedgeCase{3, true, {20, 80}, {20, 20}}));

// Amounts outside 0 to 1 act like the nearest end: -1 draws nothing, and 1.5 fills the whole 50 x
// 30 = 1500.
TEST(RadialFill, EmptyAtZeroAndWholeAtOneOrMore) {
    const Rect r{0, 0, 50, 30};
    EXPECT_TRUE(ug::filled(r, kFullUv, Image::FillMethod::Radial360, 0, true, 0).empty());
    EXPECT_TRUE(ug::filled(r, kFullUv, Image::FillMethod::Radial360, 0, true, -1).empty());
    EXPECT_NEAR(ug::area(ug::filled(r, kFullUv, Image::FillMethod::Radial360, 0, true, 1.5f)), 1500, 1e-2);
}

// Forty steps of 9 degrees carry the sweep past all four corners of an uneven rect. A corner left
// out or taken twice would show as a step that does not grow.
TEST(RadialFill, GrowsSteadilyWithTheAmount) {
    const Rect r{0, 0, 120, 60};
    float last = 0;
    for (int i = 1; i <= 40; ++i) {
        float a = ug::area(ug::filled(r, kFullUv, Image::FillMethod::Radial360, 2, false, static_cast<float>(i) / 40));
        EXPECT_GT(a, last) << "at step " << i;
        last = a;
    }
}

// A straight fill along one axis, with a probe near its origin side and one in the middle of the
// rect.
struct LinearCase {
    Image::FillMethod method;
    int origin;
    Vec2 inside, outside;
};

class LinearFillTest : public ::testing::TestWithParam<LinearCase> {};

// On 100 x 50, 30 % is an area of 1500. A horizontal fill stops 30 from its side and a vertical
// one 15 from its own, so the centre at (50, 25) stays uncovered in each case.
TEST_P(LinearFillTest, ThirtyPercentGrowsFromTheOriginSide) {
    const LinearCase c = GetParam();
    auto tris = ug::filled({0, 0, 100, 50}, kFullUv, c.method, c.origin, true, 0.3f);
    EXPECT_NEAR(ug::area(tris), 1500, 1e-2);
    EXPECT_TRUE(covers(tris, c.inside));
    EXPECT_FALSE(covers(tris, c.outside));
}

INSTANTIATE_TEST_SUITE_P(Table, LinearFillTest,
                         ::testing::Values(LinearCase{Image::FillMethod::Horizontal, 0, {10, 25}, {50, 25}},
                                           LinearCase{Image::FillMethod::Horizontal, 1, {90, 25}, {50, 25}},
                                           LinearCase{Image::FillMethod::Vertical, 0, {50, 5}, {50, 25}},
                                           LinearCase{Image::FillMethod::Vertical, 1, {50, 45}, {50, 25}}));

// Half of the u range from 0.2 to 0.6 ends at 0.2 + 0.5 * 0.4 = 0.4. The bottom of the rect takes
// the larger v, because v grows down the page while y grows up.
TEST(FillUv, TexturePartFollowsTheFilledPart) {
    // The left half of the rect shows the left half of the sprite, upright (top of the page at the top).
    const ug::UvBox uv{{0.2f, 0.1f}, {0.6f, 0.5f}};
    auto tris = ug::filled({0, 0, 100, 100}, uv, Image::FillMethod::Horizontal, 0, true, 0.5f);
    float maxU = 0;
    for (auto& v : tris) {
        maxU = std::max(maxU, v.uv.x);
        if (v.position.y == 0) {
            EXPECT_FLOAT_EQ(v.uv.y, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(v.uv.y, 0.1f);
        }
    }
    EXPECT_FLOAT_EQ(maxU, 0.4f);
}

TEST(Sliced, CornersKeepTheirSizeAndTheMiddleStretches) {
    engine::Sprite s;
    s.width = s.height = 64;
    s.border = {16, 16, 16, 16};
    s.uvMin = {0, 0};
    s.uvMax = {64.0f / 256, 64.0f / 256};
    auto tris = ug::sliced({0, 0, 300, 100}, s, 1.0f, 256);
    // Three columns by three rows make nine patches of two triangles each, six vertices to a
    // patch.
    EXPECT_EQ(tris.size(), 9u * 6);
    EXPECT_NEAR(ug::area(tris), 300 * 100, 1e-2);
    // The bottom-left patch is 16 x 16 and maps to the sprite's bottom-left 16 pixels.
    bool foundCorner = false;
    // Steps patch by patch, which relies on each patch's six vertices standing next to each other
    // in the list.
    for (size_t i = 0; i < tris.size(); i += 6) {
        float maxX = 0, maxY = 0;
        for (size_t k = i; k < i + 6; ++k) maxX = std::max(maxX, tris[k].position.x), maxY = std::max(maxY, tris[k].position.y);
        // Only the bottom-left patch can have its far corner at (16, 16), which proves that the
        // border kept its size while the rect is 300 wide.
        if (maxX == 16 && maxY == 16) foundCorner = true;
    }
    EXPECT_TRUE(foundCorner);
}

// Two borders of 30 need 60, more than either side of the 40 x 20 rect. Borders that overlapped
// would make the summed area larger than the rect's 800.
TEST(Sliced, BordersShrinkToFitASmallRect) {
    engine::Sprite s;
    s.width = s.height = 64;
    s.border = {30, 30, 30, 30};
    s.uvMax = {0.25f, 0.25f};
    auto tris = ug::sliced({0, 0, 40, 20}, s, 2.0f, 256);
    EXPECT_NEAR(ug::area(tris), 40 * 20, 1e-2);
    for (auto& v : tris) {
        EXPECT_GE(v.position.x, 0);
        EXPECT_LE(v.position.x, 40);
    }
}

// An aspect of 1 in 200 x 100 gives 100 x 100 with 50 left at each side, and an aspect of 2 in 100
// x 200 gives 100 x 50 with 75 above and below. An aspect of 0 leaves the rect as it is.
TEST(FitAspect, CentresTheLargestRectOfTheAspect) {
    EXPECT_EQ(ug::fitAspect({0, 0, 200, 100}, 1), (Rect{50, 0, 100, 100}));
    EXPECT_EQ(ug::fitAspect({0, 0, 100, 200}, 2), (Rect{0, 75, 100, 50}));
    EXPECT_EQ(ug::fitAspect({5, 5, 10, 10}, 0), (Rect{5, 5, 10, 10}));
}

}  // namespace
