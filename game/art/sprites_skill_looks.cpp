// Sprites of the skill looks: the soft frame that closes in on the view while time is slowed.
#include <algorithm>
#include <cmath>

#include "game/art/sprite_names.hpp"
#include "game/art/sprite_painting.hpp"

namespace game::art::paint {

namespace {

constexpr int kVignetteSize = 128;  // pixels; stretched over the screen, so it only needs to be smooth

PixelImage vignette() {
    PixelImage img(kVignetteSize, kVignetteSize);
    const float half = static_cast<float>(kVignetteSize) / 2;
    for (int y = 0; y < kVignetteSize; ++y)
        for (int x = 0; x < kVignetteSize; ++x) {
            // 0 at the centre, 1 at the middle of an edge, about 1.41 in a corner.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float t = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.55f) / 0.75f, 0.0f, 1.0f);
            img.setPixel(x, y, {1, 1, 1, t * t * (3 - 2 * t)});
        }
    return img;
}

}  // namespace

void paintSkillLooks(engine::SpriteAtlas& atlas) { atlas.add(sprite::kVignette, vignette()); }

}  // namespace game::art::paint
