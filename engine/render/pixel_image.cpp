// Pixel access and copies for in-memory pictures.
#include "engine/render/pixel_image.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Writes single pixels, copies rectangles and mirrors rows directly in a PixelImage's bytes;
// toByte clamps a component to [0, 1] and rounds to the nearest byte, so 0.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void PixelImage::setPixel(int x, int y, Color c) {
    if (!contains(x, y)) return;
    uint8_t* p = at(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void PixelImage::blit(const PixelImage& src, int x, int y) {
    // A 10 wide `src` at x = -3 gives x0 = 0 and x1 = 7 in a wide enough target: 7 pixels are
    // copied, from src column 3 on.
    const int x0 = std::max(x, 0), x1 = std::min(x + src.width, width);
    if (x1 <= x0) return;
    for (int sy = 0; sy < src.height; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= height) continue;
        std::memcpy(at(x0, ty), src.at(x0 - x, sy), static_cast<size_t>(x1 - x0) * 4);
    }
}

void PixelImage::flipVertically() {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Stops at half the height, so the middle row of an odd height stays put.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = at(0, y);
        uint8_t* b = at(0, height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
