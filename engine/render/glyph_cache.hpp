// Glyph pictures packed into one coverage page, rendered on first use at each pixel size.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/font_library.hpp"

namespace engine::text {

class GlyphCache {
public:
    static constexpr int kPageSize = 2048;  // pixels, square, one byte of coverage each

    struct Entry {
        int x = 0, y = 0, width = 0, height = 0;  // in the page, from its top-left
        int left = 0, top = 0;                    // placement against the pen and baseline
    };

    explicit GlyphCache(FontLibrary& fonts) : fonts_(fonts), page_(static_cast<size_t>(kPageSize) * kPageSize, 0) {}

    // The glyph of `cp` in `face` at `pixelSize`; null when it cannot be rendered. When the page is
    // full it is cleared and generation() grows: entries fetched before then are stale.
    const Entry* get(int face, char32_t cp, int pixelSize);

    const std::vector<uint8_t>& page() const { return page_; }
    uint64_t version() const { return version_; }        // grows when pixels change
    uint64_t generation() const { return generation_; }  // grows when the page is cleared
    size_t size() const { return entries_.size(); }

private:
    void clear();

    FontLibrary& fonts_;
    std::vector<uint8_t> page_;
    std::unordered_map<uint64_t, Entry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t version_ = 1, generation_ = 1;
};

}  // namespace engine::text
