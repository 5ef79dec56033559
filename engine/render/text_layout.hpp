// Text layout as pure functions: UTF-8 decoding, line breaking, alignment, shrinking to fit, and the
// choice of a font face per code point along a fallback chain.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widgets.hpp"

namespace engine::text {

// Invalid or truncated sequences decode to U+FFFD, one per bad byte.
std::u32string decodeUtf8(std::string_view s);

// Scripts written without spaces, where a line may break between any two characters.
bool breaksAnywhere(char32_t cp);

// What layout needs of a font, in ems (multiples of the font size).
class Metrics {
public:
    virtual ~Metrics() = default;
    virtual float advance(char32_t cp) const = 0;
    virtual float ascent() const = 0;      // above the baseline
    virtual float descent() const = 0;     // below the baseline, positive
    virtual float lineHeight() const = 0;  // baseline to baseline
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0;         // pen position from the box's left edge, pixels
    float baseline = 0;  // from the box's top edge, downward, pixels
    int line = 0;
};

struct Line {
    size_t first = 0, count = 0;  // range in Layout::glyphs
    float width = 0;              // pixels, trailing spaces excluded
};

struct Layout {
    std::vector<PlacedGlyph> glyphs;  // spaces dropped at the line breaks are not listed
    std::vector<Line> lines;
    float fontSize = 0;     // pixels, after any shrinking
    float blockHeight = 0;  // pixels, all lines
    bool fits = true;       // every line within the box width, the block within the box height
    bool brokeWord = false; // a word had to be split between letters to fit the width
};

// Lays `text` out in a box of boxWidth x boxHeight pixels at fontSize pixels: hard breaks at '\n',
// soft breaks after spaces and around characters of scripts written without spaces; a word wider
// than the box is broken between characters. Lines are aligned horizontally and the block is
// centred vertically in the box.
Layout layout(std::u32string_view text, const Metrics& metrics, float fontSize, float boxWidth, float boxHeight,
              Text::Align align);

// As layout, but shrinks the font in small steps, down to minScale x fontSize, until the text fits
// without splitting a word between letters (at the smallest size a split is taken).
Layout fit(std::u32string_view text, const Metrics& metrics, float fontSize, float boxWidth, float boxHeight,
           Text::Align align, float minScale = 0.45f);

// Fallback chain. Each face in the chain has a role; the CJK faces differ in the shapes of shared
// Han characters, so a text's own script decides which of them comes first.
enum class FaceRole { Primary, Japanese, Korean, Chinese, Other };
enum class CjkPreference { None, Japanese, Korean, Chinese };

// Kana anywhere makes a text Japanese, Hangul Korean, Han characters alone Chinese.
CjkPreference cjkPreference(std::u32string_view text);

// Face indices in the order they are tried: primary faces first, then the CJK face the preference
// names, then the others in chain order.
std::vector<int> faceOrder(const std::vector<FaceRole>& chain, CjkPreference preference);

// The first face in `order` that has a glyph for cp; -1 when none does.
int chooseFace(char32_t cp, const std::vector<int>& order, const std::function<bool(int face, char32_t cp)>& has);

}  // namespace engine::text
