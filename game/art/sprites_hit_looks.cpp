// Sprites of the blows the player takes: the edge glows, white so the overlay tints them.
#include <algorithm>

#include "game/art/sprite_names.hpp"
#include "game/art/sprite_painting.hpp"

namespace game::art::paint {

namespace {

constexpr int kGlowSize = 64;  // pixels; stretched along a screen edge, so it only needs to be smooth

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// `depth` runs from 0 at the lit edge to 1 inward; `along` from 0 to 1 along the edge, whose ends
// fade so the glow reads as light, not as a bar.
PixelImage glow(bool vertical, bool flip) {
    PixelImage img(kGlowSize, kGlowSize);
    const float n = static_cast<float>(kGlowSize);
    for (int y = 0; y < kGlowSize; ++y)
        for (int x = 0; x < kGlowSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / n;
            const float v = (static_cast<float>(y) + 0.5f) / n;  // picture rows run downward
            float depth = vertical ? u : 1 - v;
            if (flip) depth = 1 - depth;
            const float along = vertical ? v : u;
            const float inward = 1 - smooth(depth);
            const float ends = smooth(std::min(along, 1 - along) / 0.3f);
            img.setPixel(x, y, {1, 1, 1, inward * inward * ends});
        }
    return img;
}

}  // namespace

void paintHitLooks(engine::SpriteAtlas& atlas) {
    atlas.add(sprite::kEdgeGlowLeft, glow(true, false));
    atlas.add(sprite::kEdgeGlowRight, glow(true, true));
    atlas.add(sprite::kEdgeGlowBottom, glow(false, false));
}

}  // namespace game::art::paint
