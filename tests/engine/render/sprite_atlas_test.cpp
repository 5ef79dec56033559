// The sprite atlas and the shape painter its pictures are drawn with.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/raster.hpp"
#include "engine/render/sprite_atlas.hpp"

namespace {

using engine::PixelImage;
namespace r = engine::raster;

// The atlas tests add plain-coloured images by name, look the sprites up and compare their places
// with the pixels of the page. The painter tests fill shapes into a blank image and read pixels
// back, exactly where a shape covers them fully and with a tolerance where colours blend or edges
// soften. Each test makes its own atlas or image, so none depends on another.
PixelImage solid(int w, int h, engine::Color c) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, c);
    return img;
}

TEST(SpriteAtlas, FindsAddedSpritesWithTheirPlaceAndTextureBox) {
    engine::SpriteAtlas atlas;
    ASSERT_TRUE(atlas.add("red", solid(10, 20, {1, 0, 0, 1}), {2, 3, 4, 5}));
    const engine::Sprite* s = atlas.find("red");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 10);
    EXPECT_EQ(s->height, 20);
    EXPECT_FLOAT_EQ(s->border.top, 5);
    const float page = engine::SpriteAtlas::kPageSize;
    // Texture coordinates are the sprite's pixel edges divided by the page size, with no
    // half-pixel inset.
    EXPECT_FLOAT_EQ(s->uvMin.x, static_cast<float>(s->x) / page);
    EXPECT_FLOAT_EQ(s->uvMax.y, static_cast<float>(s->y + 20) / page);
    EXPECT_EQ(atlas.page().pixel(s->x + 5, s->y + 10), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(atlas.find("blue"), nullptr);
    EXPECT_NE(atlas.find(engine::SpriteAtlas::kWhite), nullptr);
}

TEST(SpriteAtlas, RepeatsEdgePixelsIntoTheGapSoFilteringNeverBleeds) {
    engine::SpriteAtlas atlas;
    atlas.add("a", solid(8, 8, {0, 1, 0, 1}));
    const engine::Sprite* s = atlas.find("a");
    // The picture covers x to x + 7, so x - 1 lies just left of it and (x + 8, y + 8) is the
    // diagonal corner of the gap.
    EXPECT_EQ(atlas.page().pixel(s->x - 1, s->y + 3), (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(atlas.page().pixel(s->x + 8, s->y + 8), (engine::Color{0, 1, 0, 1}));
}

TEST(SpriteAtlas, PacksWithoutOverlapAndRefusesWhatCannotFit) {
    engine::SpriteAtlas atlas;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(atlas.add("s" + std::to_string(i), solid(300, 200, {1, 1, 1, 1})));
    for (int i = 0; i < 30; ++i)
        for (int j = i + 1; j < 30; ++j) {
            const engine::Sprite& a = *atlas.find("s" + std::to_string(i));
            const engine::Sprite& b = *atlas.find("s" + std::to_string(j));
            // One separating side is enough, and rectangles that merely touch count as apart.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    // One pixel wider than the page, so it could not fit even on an empty one.
    EXPECT_FALSE(atlas.add("huge", solid(engine::SpriteAtlas::kPageSize + 1, 4, {1, 1, 1, 1})));
}

TEST(SpriteAtlas, RunsEachSourceOnceWhenPrepared) {
    engine::SpriteAtlas atlas;
    int runs = 0;
    atlas.addSource([&](engine::SpriteAtlas& a) {
        ++runs;
        a.add("painted", solid(4, 4, {1, 1, 1, 1}));
    });
    // Adding a source does not run it; its sprites exist only after prepare().
    EXPECT_EQ(atlas.find("painted"), nullptr);
    const uint64_t before = atlas.version();
    atlas.prepare();
    atlas.prepare();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(atlas.find("painted"), nullptr);
    EXPECT_GT(atlas.version(), before);
}

TEST(Painter, FillsInsideLeavesOutsideAndSoftensTheEdge) {
    PixelImage img(40, 40);
    r::Painter p(img);
    p.fill(r::circle({20, 20}, 10), {1, 0, 0, 1});
    EXPECT_EQ(img.pixel(20, 20), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(img.pixel(2, 2).a, 0);
    // The rim is antialiased: a ring of partly covered pixels, none of them far from the circle.
    int partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float a = img.pixel(x, y).a;
            if (a <= 0 || a >= 1) continue;
            ++partial;
            // A pixel's centre lies half a pixel in from its corner, hence the 0.5 before
            // measuring to the circle's centre.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - 20, static_cast<float>(y) + 0.5f - 20);
            EXPECT_NEAR(d, 10, 1.0f);
        }
    // The rim is about 63 pixels long (2 * pi * 10), while a hard edge would give no partial
    // pixels at all.
    EXPECT_GT(partial, 20);
}

TEST(Painter, BlendsOverWhatIsThere) {
    PixelImage img(4, 4);
    r::Painter p(img);
    p.fill(r::roundRect({0, 0}, {4, 4}, 0), {0, 0, 1, 1});
    // Half-transparent red over opaque blue: red 1 * 0.5, blue 1 * (1 - 0.5), alpha 0.5 + 1 * 0.5
    // = 1.
    p.fill(r::roundRect({0, 0}, {4, 4}, 0), {1, 0, 0, 0.5f});
    engine::Color c = img.pixel(1, 1);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 1.0f, 0.01f);
}

TEST(Painter, SubtractCutsAHole) {
    PixelImage img(40, 40);
    r::Painter p(img);
    p.fill(r::subtract(r::circle({20, 20}, 15), r::circle({20, 20}, 5)), {1, 1, 1, 1});
    EXPECT_EQ(img.pixel(20, 20).a, 0);
    // This pixel's centre is about 9.5 from the middle, between the hole's radius of 5 and the
    // outer 15, so it is fully covered.
    EXPECT_EQ(img.pixel(20, 10).a, 1);
}

}  // namespace
