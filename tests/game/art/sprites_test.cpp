// The game's sprites: every name the scenes and data use is painted, once, with something visible.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/sprite_atlas.hpp"
#include "game/art/hud_marker_layer.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/sprites.hpp"

namespace {

namespace sp = game::art::sprite;

// Share of the sprite's pixels that are not fully clear.
float coverage(const engine::SpriteAtlas& a, const engine::Sprite& s) {
    // The page holds many sprites, so only this one's rectangle is walked. Channel 3 is alpha, and
    // even alpha 1 counts as seen. An empty sprite gives 0/0, a NaN, which fails the callers'
    // greater-than check.
    int seen = 0;
    for (int y = s.y; y < s.y + s.height; ++y)
        for (int x = s.x; x < s.x + s.width; ++x) seen += a.page().at(x, y)[3] > 0;
    return static_cast<float>(seen) / static_cast<float>(s.width * s.height);
}

TEST(Sprites, EveryNamedSpriteIsPaintedAndVisible) {
    engine::SpriteAtlas atlas;
    game::art::registerSprites(atlas);
    game::art::registerSprites(atlas);  // a second registration paints nothing twice
    // Taken after both registrations but before prepare(), so the final count measures only what
    // painting adds.
    const size_t before = atlas.names().size();
    atlas.prepare();
    const std::string names[] = {sp::kBulletNone, sp::kBulletStandard, sp::kBulletNuke, sp::kBulletSpread, sp::kBulletDouble,
                                 sp::kSkillNone, sp::kSkillSlowTime, sp::kSkillStorm, sp::kSkillMeteor, sp::kSkillCharge,
                                 sp::kPot, sp::kPotEmpty, sp::kButton, sp::kButtonDark, sp::kButtonRound, sp::kPanel,
                                 sp::kOptionSelected, sp::kOptionUnselected, sp::kBarBack, sp::kBarFill, sp::kIconSettings,
                                 sp::kIconPause, sp::kIconScore, sp::kIconAbout, sp::kIconStore, sp::kIconClose,
                                 sp::kIconMusic, sp::kIconSound, sp::kIconPlay, sp::kIconVideo, sp::kIconHeart, sp::kIconCheck,
                                 sp::kIconRestart, sp::kIconGlobe, sp::kSkull,
                                 sp::kJoystickBase, sp::kJoystickKnob, sp::kHudMarker, sp::kVignette,
                                 sp::kEdgeGlowLeft, sp::kEdgeGlowRight, sp::kEdgeGlowBottom};
    for (const std::string& n : names) {
        const engine::Sprite* s = atlas.find(n);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GT(coverage(atlas, *s), 0.05f) << n << " is blank";
    }
    // The suffixes 0 to 7 are the same range of indices that the arrowIndex cases below expect.
    for (int i = 0; i < 8; ++i) EXPECT_NE(atlas.find(sp::kHudArrowPrefix + std::to_string(i)), nullptr) << i;
    const std::string shotMarks[] = {sp::kHitMarker, sp::kAimReticle};
    for (const std::string& n : shotMarks) {
        const engine::Sprite* s = atlas.find(n);
        ASSERT_NE(s, nullptr) << n;
        EXPECT_GT(coverage(atlas, *s), 0.05f) << n << " is blank";
    }
    // The sum is exact: 42 listed names, 8 arrows and 2 shot marks make 52 more than before. A
    // newly painted sprite must therefore be added to a list here, or this fails.
    EXPECT_EQ(atlas.names().size(), before + std::size(names) + 8 + std::size(shotMarks));
}

TEST(Sprites, EachEdgeGlowIsBrightestAtItsOwnEdge) {
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    struct Case {
        const char* name;
        int edgeX, edgeY, innerX, innerY;  // fractions of the sprite in percent, rows from the top
    };
    for (const Case& c : {Case{sp::kEdgeGlowLeft, 1, 50, 70, 50}, Case{sp::kEdgeGlowRight, 99, 50, 30, 50},
                          Case{sp::kEdgeGlowBottom, 50, 99, 50, 30}}) {
        const engine::Sprite* s = atlas.find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        auto alphaAt = [&](int px, int py) {
            // Percentages are scaled by size minus one, so even 100 would stay inside the sprite.
            // For a width of 64, 99 percent gives 63 * 99 / 100 = 62, the last column but one.
            return atlas.page().at(s->x + (s->width - 1) * px / 100, s->y + (s->height - 1) * py / 100)[3];
        };
        // Alpha runs from 0 to 255, so the edge must be nearly solid and the inner point nearly
        // clear. A glow painted on the wrong side fails both checks.
        EXPECT_GT(alphaAt(c.edgeX, c.edgeY), 200) << c.name;
        EXPECT_LT(alphaAt(c.innerX, c.innerY), 40) << c.name;
    }
}

TEST(Sprites, SlicedPlatesKeepBordersTheirPicturesHave) {
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    for (const char* n : {sp::kButton, sp::kPanel, sp::kBarFill}) {
        const engine::Sprite* s = atlas.find(n);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->border.left, 0) << n;
        // Strictly less, so at least some width is left between the two borders for the middle
        // that stretches.
        EXPECT_LT(s->border.left + s->border.right, static_cast<float>(s->width)) << n;
    }
}

TEST(Sprites, TheBulletTableNamesOnlyPaintedSprites) {
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    std::ifstream f(std::string(BONESIEGE_ASSET_DIR) + "/combat/bullets.json");
    // Stops here if the file can't be opened; parsing an empty stream would throw instead of
    // giving a plain failure.
    ASSERT_TRUE(f);
    const nlohmann::json table = nlohmann::json::parse(f);
    int checked = 0;
    // A std::function held by name, since the lambda has to call itself; it captures walk by
    // reference. Strings and numbers match neither branch and end the recursion.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "sprite" && it->is_string()) {
                    EXPECT_NE(atlas.find(it->get<std::string>()), nullptr) << it->get<std::string>();
                    ++checked;
                }
                // Descends into every value, including one just checked, so sprite keys are found
                // at any depth.
                walk(*it);
            }
        } else if (j.is_array()) {
            for (const auto& e : j) walk(e);
        }
    };
    walk(table);
    // Without this, a table whose key was renamed would pass with nothing checked.
    EXPECT_GT(checked, 0);
}

struct ArrowCase {
    float dx, dy;
    int expected;
};

class ArrowIndexTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowIndexTest, PicksTheArrowClosestToTheDirection) {
    EXPECT_EQ(game::art::arrowIndex(GetParam().dx, GetParam().dy), GetParam().expected);
}

// Indices step by 45 degrees from +dx towards +dy, rounded to the nearest and wrapped at 8. (-1,
// 0.1) lies at about 174 degrees, 3.87 steps, so 4. (1, -0.2) is about -11 degrees and rounds to
// 0, while (1, -0.9) is about -42, rounds to -1 and wraps to 7.
INSTANTIATE_TEST_SUITE_P(Table, ArrowIndexTest,
                         ::testing::Values(ArrowCase{1, 0, 0}, ArrowCase{1, 1, 1}, ArrowCase{0, 1, 2}, ArrowCase{-1, 0.1f, 4},
                                           ArrowCase{0, -1, 6}, ArrowCase{1, -0.2f, 0}, ArrowCase{1, -0.9f, 7}));

}  // namespace
