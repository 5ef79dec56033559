// Writes the desktop icon: the game's skull on its round button plate, painted by the game's art code.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "engine/render/png_file.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/sprites.hpp"

namespace {

// Copies a sprite of the atlas page, scaled to `size` pixels square with bilinear filtering, over `dst`
// at (x, y) with alpha blending.
void drawSprite(engine::PixelImage& dst, const engine::PixelImage& page, const engine::Sprite& s, int x, int y,
                int size) {
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Maps pixel centres to pixel centres. For a 64-pixel sprite at x 0 drawn at size 256,
            // px 0 gives 0.125 - 0.5 = -0.375.
            const float u = (px + 0.5f) / size * s.width - 0.5f + s.x;
            const float v = (py + 0.5f) / size * s.height - 0.5f + s.y;
            // floor, not a plain cast, is needed for negative values: -0.375 gives column -1 and
            // fraction 0.625, where truncation would give 0 and a negative weight.
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            float c[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // The low bit of k picks the column and the high bit the row. Clamping to the
                // sprite's own rectangle keeps neighbours on the atlas page from bleeding into its
                // edges.
                const int su = std::clamp(u0 + (k & 1), s.x, s.x + s.width - 1);
                const int sv = std::clamp(v0 + (k >> 1), s.y, s.y + s.height - 1);
                const float w = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                const uint8_t* p = page.at(su, sv);
                for (int ch = 0; ch < 4; ++ch) c[ch] += w * p[ch];
            }
            if (!dst.contains(x + px, y + py)) continue;
            uint8_t* d = dst.at(x + px, y + py);
            const float a = c[3] / 255.0f;
            for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<uint8_t>(std::lround(c[ch] * a + d[ch] * (1 - a)));
            // Coverage adds up: alpha 128 over an opaque 255 stays 255, and the cap guards against
            // rounding above that.
            d[3] = static_cast<uint8_t>(std::lround(std::min(255.0f, c[3] + d[3] * (1 - a))));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: make_icon OUTPUT.png [SIZE]\n";
        return 2;
    }
    // atoi turns text that is not a number into 0, which the range check below rejects.
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::cerr << "make_icon: SIZE must be 16 to 1024 pixels\n";
        return 2;
    }
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    const engine::Sprite* plate = atlas.find(game::art::sprite::kButtonRound);
    const engine::Sprite* skull = atlas.find(game::art::sprite::kSkull);
    if (!plate || !skull) {
        std::cerr << "make_icon: the atlas lacks the plate or the skull sprite\n";
        return 1;
    }
    engine::PixelImage icon(size, size);
    // The plate goes first because the skull is blended over it.
    drawSprite(icon, atlas.page(), *plate, 0, 0, size);
    // At 256 pixels the skull is 15872 / 100 = 158 pixels wide, leaving a margin of 49 on each
    // side.
    const int inner = size * 62 / 100;
    drawSprite(icon, atlas.page(), *skull, (size - inner) / 2, (size - inner) / 2, inner);
    std::string error;
    if (!engine::writePng(argv[1], icon, &error)) {
        std::cerr << "make_icon: " << error << "\n";
        return 1;
    }
    return 0;
}
