// Shelf packing of rendered glyphs into the coverage page.
#include "engine/render/glyph_cache.hpp"

#include <algorithm>
#include <cstring>

namespace engine::text {

namespace {
// Looks glyphs up by face, size and code point, and on a miss renders them and copies their
// coverage into the page. Shelves fill left to right and stack down the page, each as tall as its
// tallest glyph. When no height is left, get wipes page and entries together and starts over, so a
// returned pointer holds only until such a wipe.
constexpr int kGap = 1;  // empty pixels around each glyph, so filtering picks up nothing of a neighbour
}

void GlyphCache::clear() {
    std::fill(page_.begin(), page_.end(), uint8_t{0});
    entries_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    ++version_;
}

const GlyphCache::Entry* GlyphCache::get(int face, char32_t cp, int px) {
    // The code point takes the low 32 bits, the size the next 12 (hence 4095) and the face the
    // rest.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(face + 1)) << 44) |
                         (static_cast<uint64_t>(std::clamp(px, 0, 4095)) << 32) | cp;
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    GlyphImage g;
    if (!fonts_.render(face, cp, px, g)) return nullptr;
    const int w = g.width + 2 * kGap, h = g.height + 2 * kGap;
    if (w > kPageSize || h > kPageSize) return nullptr;
    if (shelfX_ + w > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Must come before the entry takes its position, so that the glyph that did not fit lands at
    // the top of the emptied page.
    if (shelfY_ + h > kPageSize) clear();
    Entry e;
    e.x = shelfX_ + kGap;
    e.y = shelfY_ + kGap;
    e.width = g.width;
    e.height = g.height;
    e.left = g.left;
    e.top = g.top;
    for (int y = 0; y < g.height; ++y)
        std::memcpy(&page_[static_cast<size_t>(e.y + y) * kPageSize + static_cast<size_t>(e.x)],
                    &g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width)], static_cast<size_t>(g.width));
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    ++version_;
    return &(entries_[key] = e);
}

}  // namespace engine::text
