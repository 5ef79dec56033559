// Turning canvases into triangles: sprites and fills through the image geometry, texts through the
// layout and the glyph cache.
#include "engine/render/ui_draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/glyph_cache.hpp"
#include "engine/render/image_geometry.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

// Vector clear keeps the capacity, so rebuilding into the same list reuses its memory.
void UiDrawList::clear() {
    vertices.clear();
    batches.clear();
    images = texts = glyphs = 0;
    missingGlyphs.clear();
}

// Extends the last batch while the page stays the same, so batches keep the draw order. Pushing 6
// and 6 sprite vertices, 12 glyph vertices, then 6 sprite vertices gives three batches: first 0
// count 12, first 12 count 12, first 24 count 6.
void UiPainter::push(UiDrawList& out, UiBatch::Page page, const UiVertex* v, size_t n) {
    // An empty push must not open a batch, or it would split a run with a batch of no triangles.
    if (n == 0) return;
    if (out.batches.empty() || out.batches.back().page != page)
        out.batches.push_back({page, out.vertices.size(), 0});
    out.vertices.insert(out.vertices.end(), v, v + n);
    out.batches.back().count += n;
}

void UiPainter::image(const Image& img, const Rect& rect, float unitsToPixels, UiDrawList& out) {
    const Sprite* sprite = img.sprite.empty() ? &sprites_.white() : sprites_.find(img.sprite);
    if (!sprite) {
        // The set's insert reports true just for a new name, so a missing sprite is logged once
        // per painter and not on each frame.
        if (warned_.insert(img.sprite).second)
            log::warn("ui: sprite '" + img.sprite + "' on '" + img.gameObject().name +
                      "' is not in the atlas; paint it at start-up (game/art/sprites.cpp) or fix the name");
        sprite = &sprites_.white();
    }
    ui_geometry::UvBox uv{sprite->uvMin, sprite->uvMax};
    // The plain white square is sampled at its middle, so its edges never blur into the gap.
    if (sprite == &sprites_.white()) {
        Vec2 c = (sprite->uvMin + sprite->uvMax) * 0.5f;
        uv = {c, c};
    }
    Rect r = rect;
    if (img.preserveAspect && sprite->height > 0)
        r = ui_geometry::fitAspect(rect, static_cast<float>(sprite->width) / static_cast<float>(sprite->height));
    std::vector<ui_geometry::Vertex> tris;
    switch (img.type) {
        case Image::Type::Simple: tris = ui_geometry::simple(r, uv); break;
        case Image::Type::Sliced:
            tris = ui_geometry::sliced(r, *sprite, unitsToPixels, static_cast<float>(SpriteAtlas::kPageSize));
            break;
        case Image::Type::Filled:
            tris = ui_geometry::filled(r, uv, img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount());
            break;
    }
    std::vector<UiVertex> v;
    v.reserve(tris.size());
    for (auto& t : tris) v.push_back({t.position, t.uv, img.color});
    push(out, UiBatch::Page::Sprites, v.data(), v.size());
    ++out.images;
}

void UiPainter::label(const Text& t, const Rect& rect, float unitsToPixels, UiDrawList& out) {
    if (t.text.empty() || t.color.a <= 0) return;
    const std::u32string chars = text::decodeUtf8(t.text);
    // One preference, taken from the whole string, goes to both the metrics and the face choice
    // below, so glyphs are drawn by the same rule they were measured with.
    const text::CjkPreference pref = text::cjkPreference(chars);
    auto metrics = fonts_.metrics(t.bold, pref);
    // The rect is already in pixels, so the font size is converted to match: size 20 at 1.5 pixels
    // per unit asks for 30. Later steps use lay.fontSize, the size the fit settled on.
    const text::Layout lay = text::fit(chars, metrics, t.fontSize * unitsToPixels, rect.width, rect.height, t.alignment);
    // The glyph cache is asked for whole pixel sizes: 23.6 becomes 24, and 0.3 rounds to 0 and is
    // raised to 1.
    const int px = std::max(1, static_cast<int>(std::lround(lay.fontSize)));
    const float inv = 1.0f / static_cast<float>(text::GlyphCache::kPageSize);
    const float top = rect.y + rect.height;

    std::vector<UiVertex> main, shadow;
    main.reserve(lay.glyphs.size() * 6);
    // Six percent of the size but at least a pixel: size 10 gives 1, size 50 gives 3, which moves
    // the shadow 1.8 right and 3 down.
    const float shadowOffset = std::max(1.0f, lay.fontSize * 0.06f);
    const Color shadowColor{0, 0, 0, t.color.a * 0.45f};
    for (const text::PlacedGlyph& g : lay.glyphs) {
        // Blanks are skipped before the face lookup, so they add no quads and never count as
        // missing.
        if (g.codepoint == U' ' || g.codepoint == U'\t' || g.codepoint == 0x3000) continue;
        int face = fonts_.faceFor(g.codepoint, t.bold, pref);
        if (face < 0 && std::find(out.missingGlyphs.begin(), out.missingGlyphs.end(), g.codepoint) == out.missingGlyphs.end())
            out.missingGlyphs.push_back(g.codepoint);
        const text::GlyphCache::Entry* e = glyphs_.get(face, g.codepoint, px);
        if (!e || e->width == 0 || e->height == 0) continue;
        // The pen position is rounded before the glyph's own offset is added: rect.x 10.3 plus g.x
        // 4.4 becomes 15, and a left of 1 puts the edge at 16.
        const float x0 = std::round(rect.x + g.x) + static_cast<float>(e->left);
        const float y1 = std::round(top - g.baseline) + static_cast<float>(e->top);
        const Rect quad{x0, y1 - static_cast<float>(e->height), static_cast<float>(e->width), static_cast<float>(e->height)};
        ui_geometry::UvBox uv{{static_cast<float>(e->x) * inv, static_cast<float>(e->y) * inv},
                              {static_cast<float>(e->x + e->width) * inv, static_cast<float>(e->y + e->height) * inv}};
        for (auto& v : ui_geometry::simple(quad, uv)) {
            main.push_back({v.position, v.uv, t.color});
            if (textShadow) shadow.push_back({v.position + Vec2{shadowOffset * 0.6f, -shadowOffset}, v.uv, shadowColor});
        }
        ++out.glyphs;
    }
    // Shadows of the whole text go in first, so no shadow covers a neighbouring letter of the same
    // text.
    push(out, UiBatch::Page::Glyphs, shadow.data(), shadow.size());
    push(out, UiBatch::Page::Glyphs, main.data(), main.size());
    ++out.texts;
}

void UiPainter::buildOnce(World& world, UiDrawList& out) {
    out.clear();
    world.eventSystem().forEachElement([&](RectTransform& rt, const Rect& r) {
        GameObject& g = rt.gameObject();
        float unitsToPixels = 1;
        // r is in pixels already; this factor is for sizes the widgets hold in units. A canvas
        // scale of 1.5 and a y scale of 2 give 3.
        if (Canvas* c = rt.canvas()) unitsToPixels = c->scaleFactor() * rt.transform().lossyScale().y;
        for (auto& comp : g.components()) {
            if (!comp->enabled()) continue;
            if (comp->typeName() == Image::kTypeName) {
                auto& img = static_cast<const Image&>(*comp);
                if (img.color.a > 0) image(img, r, unitsToPixels, out);
            } else if (comp->typeName() == Text::kTypeName) {
                label(static_cast<const Text&>(*comp), r, unitsToPixels, out);
            }
        }
    });
}

void UiPainter::build(World& world, UiDrawList& out) {
    // A glyph page cleared halfway leaves earlier quads pointing at old places: build once more, now
    // with a page that holds this frame's glyphs.
    const uint64_t generation = glyphs_.generation();
    buildOnce(world, out);
    // No clear happened during the pass, so the uvs stored in out still match the page.
    if (glyphs_.generation() == generation) return;
    const uint64_t again = glyphs_.generation();
    buildOnce(world, out);
    if (glyphs_.generation() != again) log::warn("ui: this frame's texts need more glyphs than one glyph page holds");
}

}  // namespace engine
