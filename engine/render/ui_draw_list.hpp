// The user interface of a frame as textured triangles in screen pixels, built from every canvas in
// draw order without any graphics API: images (simple, sliced, filled) and texts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/math/vec.hpp"

namespace engine {

class World;
class Image;
class Text;
class SpriteAtlas;
struct Rect;

namespace text {
class FontLibrary;
class GlyphCache;
}  // namespace text

struct UiVertex {
    Vec2 position;  // screen pixels, origin bottom-left
    Vec2 uv;
    Color color;
};

struct UiBatch {
    enum class Page { Sprites, Glyphs };
    Page page = Page::Sprites;
    size_t first = 0, count = 0;  // vertex range, whole triangles
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;
    int images = 0, texts = 0, glyphs = 0;
    // Characters no installed font has, seen while building (the fonts fall back to a box).
    std::vector<char32_t> missingGlyphs;
    void clear();
};

class UiPainter {
public:
    UiPainter(SpriteAtlas& sprites, text::FontLibrary& fonts, text::GlyphCache& glyphs)
        : sprites_(sprites), fonts_(fonts), glyphs_(glyphs) {}

    bool textShadow = true;  // a soft dark copy under each text keeps it readable over the battlefield

    void build(World& world, UiDrawList& out);

private:
    void buildOnce(World& world, UiDrawList& out);
    void image(const Image& img, const Rect& r, float unitsToPixels, UiDrawList& out);
    void label(const Text& t, const Rect& r, float unitsToPixels, UiDrawList& out);
    void push(UiDrawList& out, UiBatch::Page page, const UiVertex* v, size_t n);

    SpriteAtlas& sprites_;
    text::FontLibrary& fonts_;
    text::GlyphCache& glyphs_;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
