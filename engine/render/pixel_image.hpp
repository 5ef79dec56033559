// An RGBA8 picture in memory: sprites painted by code, glyph pages, screenshots.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec.hpp"

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes per pixel, not premultiplied

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    // Components in [0, 1]; (0, 0, 0, 0) outside the picture.
    Color pixel(int x, int y) const {
        if (!contains(x, y)) return {0, 0, 0, 0};
        const uint8_t* p = at(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    void setPixel(int x, int y, Color c);
    // Copies `src` with its top-left corner at (x, y); parts outside are cut off.
    void blit(const PixelImage& src, int x, int y);
    void flipVertically();
};

}  // namespace engine
