// Text layout: UTF-8 decoding, line breaking, alignment, vertical centring, shrinking to fit, and the
// fallback chain's face choice.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/text_layout.hpp"

namespace {

namespace tx = engine::text;
using Align = engine::Text::Align;

// Half an em for Latin letters and spaces, a whole em for wide CJK characters; lines 1.25 em apart.
class FakeMetrics : public tx::Metrics {
public:
    float advance(char32_t cp) const override { return tx::breaksAnywhere(cp) ? 1.0f : 0.5f; }
    float ascent() const override { return 0.8f; }
    float descent() const override { return 0.2f; }
    float lineHeight() const override { return 1.25f; }
};

const FakeMetrics kMetrics;

// The laid-out lines as strings, for readable expectations.
std::vector<std::u32string> lines(const tx::Layout& l) {
    std::vector<std::u32string> out;
    for (const auto& line : l.lines) {
        std::u32string s;
        for (size_t i = line.first; i < line.first + line.count; ++i) s += l.glyphs[i].codepoint;
        out.push_back(s);
    }
    return out;
}

struct BreakCase {
    std::u32string text;
    float width;  // pixels, at 10 px per em: a Latin letter is 5 px
    std::vector<std::u32string> expected;
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheRulesAllow) {
    const BreakCase& c = GetParam();
    tx::Layout l = tx::layout(c.text, kMetrics, 10, c.width, 1000, Align::Left);
    EXPECT_EQ(lines(l), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineBreakTest,
    ::testing::Values(
        BreakCase{U"Play", 100, {U"Play"}},
        // At the last space before the word that does not fit; the space itself is dropped.
        BreakCase{U"Choose your controller", 60, {U"Choose your", U"controller"}},
        BreakCase{U"Terms of Service", 45, {U"Terms of", U"Service"}},
        // A word wider than the box breaks between letters rather than spilling out (fit shrinks first).
        BreakCase{U"Fingerberuhrung", 40, {U"Fingerbe", U"ruhrung"}},
        // Scripts without spaces break between any two characters.
        BreakCase{U"あなたのコントローラ", 40, {U"あなたの", U"コントロ", U"ーラ"}},
        // Hard breaks, a blank line kept.
        BreakCase{U"A\n\nB", 100, {U"A", U"", U"B"}},
        BreakCase{U"well-known words", 40, {U"well-", U"known", U"words"}}));

TEST(TextLayout, TrailingSpacesDoNotCountTowardTheLineWidth) {
    tx::Layout l = tx::layout(U"ab   ", kMetrics, 10, 100, 100, Align::Right);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FLOAT_EQ(l.lines[0].width, 10);
    // Right-aligned by the visible width: "b" ends at the box's right edge.
    EXPECT_FLOAT_EQ(l.glyphs[1].x + 5, 100);
}

struct AlignCase {
    Align align;
    float firstX;  // a 20 px line ("abcd") in a 100 px box
};

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, PlacesEachLineInTheBox) {
    tx::Layout l = tx::layout(U"abcd", kMetrics, 10, 100, 50, GetParam().align);
    EXPECT_FLOAT_EQ(l.glyphs[0].x, GetParam().firstX);
    EXPECT_FLOAT_EQ(l.glyphs[3].x, GetParam().firstX + 15);
}

INSTANTIATE_TEST_SUITE_P(Table, AlignTest,
                         ::testing::Values(AlignCase{Align::Left, 0}, AlignCase{Align::Center, 40}, AlignCase{Align::Right, 80}));

TEST(TextLayout, CentresTheBlockVerticallyAndStepsBaselinesByTheLineHeight) {
    // Two lines of 12.5 px in a 45 px box: the block starts 10 px down; each line's glyph box (10 px)
    // sits centred in its 12.5 px, the baseline 8 px below the glyph box's top.
    tx::Layout l = tx::layout(U"A\nB", kMetrics, 10, 100, 45, Align::Left);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(l.blockHeight, 25);
    EXPECT_FLOAT_EQ(l.glyphs[0].baseline, 10 + 1.25f + 8);
    EXPECT_FLOAT_EQ(l.glyphs[1].baseline - l.glyphs[0].baseline, 12.5f);
    EXPECT_EQ(l.glyphs[1].line, 1);
}

TEST(TextLayout, ReportsWhetherTheTextFits) {
    EXPECT_TRUE(tx::layout(U"abc", kMetrics, 10, 100, 20, Align::Left).fits);
    EXPECT_FALSE(tx::layout(U"abc", kMetrics, 10, 100, 5, Align::Left).fits);      // too tall
    EXPECT_FALSE(tx::layout(U"abcdef", kMetrics, 10, 4, 100, Align::Left).fits);  // a letter wider than the box
}

TEST(TextFit, ShrinksUntilTheTextFitsTheBox) {
    // "Sprache Optionen" at 40 px breaks into two lines too tall for a 60 px box; the font shrinks
    // until the text fits (on one line, as it happens).
    tx::Layout l = tx::fit(U"Sprache Optionen", kMetrics, 40, 200, 60, Align::Center);
    EXPECT_TRUE(l.fits);
    EXPECT_LT(l.fontSize, 40);
    EXPECT_GT(l.fontSize, 40 * 0.45f);
    EXPECT_LE(l.blockHeight, 60);
}

TEST(TextFit, ShrinksAWordRatherThanSplittingIt) {
    // "BULLET" at 40 px is 120 px wide; in a 100 x 100 box it would fit as "BULLE" / "T".
    tx::Layout l = tx::fit(U"BULLET", kMetrics, 40, 100, 100, Align::Center);
    EXPECT_FALSE(l.brokeWord);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_LE(l.fontSize, 100.0f / 3);
}

TEST(TextFit, KeepsTheSizeWhenItFitsAndStopsAtTheSmallestScale) {
    EXPECT_FLOAT_EQ(tx::fit(U"OK", kMetrics, 20, 200, 60, Align::Center).fontSize, 20);
    tx::Layout hopeless = tx::fit(U"abcdefghijklmnopqrstuvwxyz", kMetrics, 40, 10, 10, Align::Center, 0.5f);
    EXPECT_FALSE(hopeless.fits);
    EXPECT_GE(hopeless.fontSize, 20);
}

struct Utf8Case {
    std::string bytes;
    std::u32string expected;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesOrMarksBadBytes) { EXPECT_EQ(tx::decodeUtf8(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, Utf8Test,
                         ::testing::Values(Utf8Case{"Oyna", U"Oyna"}, Utf8Case{"DİL", U"D\u0130L"},
                                           Utf8Case{"Играть", U"Играть"}, Utf8Case{"遊び", U"遊び"},
                                           Utf8Case{"\xF0\x9F\x92\x80", U"\U0001F480"},
                                           Utf8Case{"a\xFF" "b", U"a\uFFFDb"},
                                           Utf8Case{"\xE4\xB8", U"\uFFFD\uFFFD"},      // cut short
                                           Utf8Case{"\xC3(", U"\uFFFD("}));  // not a continuation byte

struct PreferenceCase {
    std::u32string text;
    tx::CjkPreference expected;
};

class CjkPreferenceTest : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(CjkPreferenceTest, FollowsTheScriptsInTheText) { EXPECT_EQ(tx::cjkPreference(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, CjkPreferenceTest,
                         ::testing::Values(PreferenceCase{U"Play", tx::CjkPreference::None},
                                           PreferenceCase{U"設定", tx::CjkPreference::Chinese},
                                           PreferenceCase{U"最高得点", tx::CjkPreference::Chinese},
                                           PreferenceCase{U"最後の得点", tx::CjkPreference::Japanese},
                                           PreferenceCase{U"한국의", tx::CjkPreference::Korean},
                                           PreferenceCase{U"ゲーム音", tx::CjkPreference::Japanese}));

TEST(FaceOrder, PrimaryFirstThenThePreferredCjkFaceThenTheRest) {
    using R = tx::FaceRole;
    const std::vector<R> chain{R::Primary, R::Japanese, R::Korean, R::Chinese, R::Other};
    EXPECT_EQ(tx::faceOrder(chain, tx::CjkPreference::Korean), (std::vector<int>{0, 2, 1, 3, 4}));
    EXPECT_EQ(tx::faceOrder(chain, tx::CjkPreference::Chinese), (std::vector<int>{0, 3, 1, 2, 4}));
    EXPECT_EQ(tx::faceOrder(chain, tx::CjkPreference::None), (std::vector<int>{0, 1, 2, 3, 4}));
    // A chain missing the preferred face still lists every face once.
    EXPECT_EQ(tx::faceOrder({R::Other, R::Primary}, tx::CjkPreference::Japanese), (std::vector<int>{1, 0}));
}

TEST(ChooseFace, TakesTheFirstFaceInOrderThatHasTheCharacter) {
    // Face 0 has Latin only, face 1 kana and Han, face 2 Han only.
    auto has = [](int face, char32_t cp) {
        if (face == 0) return cp < 0x250;
        if (face == 1) return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x4E00 && cp <= 0x9FFF);
        return cp >= 0x4E00 && cp <= 0x9FFF;
    };
    EXPECT_EQ(tx::chooseFace(U'A', {0, 1, 2}, has), 0);
    EXPECT_EQ(tx::chooseFace(U'中', {0, 2, 1}, has), 2);
    EXPECT_EQ(tx::chooseFace(U'中', {0, 1, 2}, has), 1);
    EXPECT_EQ(tx::chooseFace(U'の', {0, 2, 1}, has), 1);
    EXPECT_EQ(tx::chooseFace(U'한', {0, 1, 2}, has), -1);
}

}  // namespace
