// Greedy line breaking with alignment, shrink-to-fit, and fallback face choice.
#include "engine/render/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace engine::text {

// Turns UTF-8 text into positioned glyphs and picks font faces for them. layout feeds code points
// one by one to a Builder, which fills a line and flushes it when the box is full or a newline
// comes; a second pass then aligns the lines and sets their baselines. fit repeats layout at
// smaller sizes. Faces are chosen apart from this: cjkPreference reads the script of the text,
// faceOrder sorts the chain by it and chooseFace takes the first face with the glyph.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07u;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so E2 82 followed by 'A' gives two U+FFFD and then
            // the 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // CJK radicals, punctuation, kana, Han
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);   // Han extensions
}

namespace {
// U+3000 is the ideographic space; the no-break space U+00A0 is not counted, so it gives no place
// to break.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Builder {
    const Metrics& m;
    float px;
    float boxWidth;
    Layout out;
    std::vector<PlacedGlyph> line;  // the line being filled, x relative to its start
    float pen = 0;

    float width(size_t end) const {
        // Width of line[0, end) without trailing spaces.
        while (end > 0 && isSpace(line[end - 1].codepoint)) --end;
        if (end == 0) return 0;
        return line[end - 1].x + m.advance(line[end - 1].codepoint) * px;
    }
    // Ends the line before index `end` and keeps the rest as the start of the next one. An empty
    // line is pushed too, so blank lines take up height.
    void flush(size_t end) {
        Line l;
        l.first = out.glyphs.size();
        l.width = width(end);
        size_t keep = end;
        while (keep > 0 && isSpace(line[keep - 1].codepoint)) --keep;
        for (size_t i = 0; i < keep; ++i) {
            PlacedGlyph g = line[i];
            g.line = static_cast<int>(out.lines.size());
            out.glyphs.push_back(g);
        }
        l.count = keep;
        out.lines.push_back(l);
        // The rest starts the next line, without its leading spaces.
        std::vector<PlacedGlyph> rest;
        size_t from = end;
        while (from < line.size() && isSpace(line[from].codepoint)) ++from;
        float shift = from < line.size() ? line[from].x : 0;
        for (size_t i = from; i < line.size(); ++i) {
            PlacedGlyph g = line[i];
            g.x -= shift;
            rest.push_back(g);
        }
        line = std::move(rest);
        pen = line.empty() ? 0 : line.back().x + m.advance(line.back().codepoint) * px;
    }
    // The last place where the line may break before `next` is added: the index the next line
    // starts at, or 0 when there is none.
    size_t lastBreak(char32_t next) const {
        // Searches backwards, first between the last glyph and `next`: with "ab cd" in the line
        // and 'e' to come it returns 3, the index of 'c'.
        for (size_t i = line.size(); i >= 1; --i) {
            char32_t a = line[i - 1].codepoint, b = i < line.size() ? line[i].codepoint : next;
            // No break before a space, so spaces end up at the end of the old line, where flush
            // trims them.
            if (isSpace(b)) continue;
            if (isSpace(a) || a == U'-' || breaksAnywhere(a) || breaksAnywhere(b)) return i;
        }
        return 0;
    }
    void add(char32_t c) {
        const float adv = m.advance(c) * px;
        // Spaces may hang over the edge, a box width of 0 or less never wraps, and an empty line
        // takes its first glyph however wide.
        if (boxWidth > 0 && !isSpace(c) && !line.empty() && pen + adv > boxWidth + 0.01f) {
            size_t at = lastBreak(c);
            if (at == 0) out.brokeWord = true;
            flush(at > 0 ? at : line.size());
        }
        line.push_back({c, pen, 0, 0});
        pen += adv;
    }
};
}  // namespace

Layout layout(std::u32string_view text, const Metrics& m, float fontSize, float boxWidth, float boxHeight,
              Text::Align align) {
    Builder b{m, fontSize, boxWidth, {}, {}, 0};
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            b.flush(b.line.size());
            continue;
        }
        b.add(c);
    }
    // Runs even for empty text, which so yields one empty line.
    b.flush(b.line.size());

    Layout out = std::move(b.out);
    out.fontSize = fontSize;
    const float lineH = m.lineHeight() * fontSize;
    out.blockHeight = lineH * static_cast<float>(out.lines.size());
    const float top = (boxHeight - out.blockHeight) / 2;
    // Spare line height is split evenly above and below the glyphs: at size 10 with line height
    // 1.5, ascent 0.8 and descent 0.2, one line in a 35 pixel box has top 10 and baseline 10 + 2.5
    // + 8 = 20.5.
    const float firstBaseline = top + (lineH - (m.ascent() + m.descent()) * fontSize) / 2 + m.ascent() * fontSize;
    out.fits = out.blockHeight <= boxHeight + 0.01f;
    for (size_t li = 0; li < out.lines.size(); ++li) {
        const Line& l = out.lines[li];
        if (l.width > boxWidth + 0.01f) out.fits = false;
        float dx = 0;
        if (align == Text::Align::Center) dx = (boxWidth - l.width) / 2;
        if (align == Text::Align::Right) dx = boxWidth - l.width;
        for (size_t i = l.first; i < l.first + l.count; ++i) {
            out.glyphs[i].x += dx;
            out.glyphs[i].baseline = firstBaseline + lineH * static_cast<float>(li);
        }
    }
    return out;
}

Layout fit(std::u32string_view text, const Metrics& m, float fontSize, float boxWidth, float boxHeight,
           Text::Align align, float minScale) {
    const float smallest = fontSize * minScale;
    float size = fontSize;
    Layout best = layout(text, m, size, boxWidth, boxHeight, align);
    // The next size is tested before it is used: from 20 with minScale 0.45 the limit is 9, so it
    // stops by the ninth step, about 9.44, and returns that layout even if it does not fit.
    while ((!best.fits || best.brokeWord) && size * 0.92f >= smallest) {
        size *= 0.92f;
        best = layout(text, m, size, boxWidth, boxHeight, align);
    }
    return best;
}

CjkPreference cjkPreference(std::u32string_view text) {
    bool han = false;
    for (char32_t c : text) {
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
            return CjkPreference::Japanese;
        if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
            return CjkPreference::Korean;
        // Han alone cannot decide, since kana or Hangul may still follow; of those two, the first
        // found wins.
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) han = true;
    }
    return han ? CjkPreference::Chinese : CjkPreference::None;
}

std::vector<int> faceOrder(const std::vector<FaceRole>& chain, CjkPreference pref) {
    FaceRole wanted = FaceRole::Other;
    if (pref == CjkPreference::Japanese) wanted = FaceRole::Japanese;
    if (pref == CjkPreference::Korean) wanted = FaceRole::Korean;
    if (pref == CjkPreference::Chinese) wanted = FaceRole::Chinese;
    std::vector<int> order;
    auto take = [&](auto pred) {
        for (size_t i = 0; i < chain.size(); ++i)
            if (pred(chain[i]) && std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end())
                order.push_back(static_cast<int>(i));
    };
    take([](FaceRole r) { return r == FaceRole::Primary; });
    if (wanted != FaceRole::Other) take([wanted](FaceRole r) { return r == wanted; });
    // Takes what is left, as indices already in the order are skipped: roles Primary, Korean,
    // Japanese with a Japanese preference give 0, 2, 1.
    take([](FaceRole) { return true; });
    return order;
}

int chooseFace(char32_t cp, const std::vector<int>& order, const std::function<bool(int, char32_t)>& has) {
    for (int f : order)
        if (has(f, cp)) return f;
    return -1;
}

}  // namespace engine::text
