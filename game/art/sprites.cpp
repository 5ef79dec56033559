// Registering and running the sprite painters, and their shared helpers.
#include "game/art/sprites.hpp"

#include <cmath>

#include "engine/math/mathf.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/sprite_painting.hpp"

namespace game::art {

namespace paint {

// Gives the atlas a callback that paints the game's sprites, and holds the colour, outline and
// polygon helpers the painters share. Registering only adds the callback; when the atlas runs it,
// it looks up the standard bullet and, if that is absent, runs the four painter groups in turn.
// That one name stands for the whole set, so an atlas that already has it gets none of them.
Color alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

Color shade(Color c, float k) {
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    // A k of 1.4 moves each channel 0.4 of the way to 1, so 0.5 becomes 0.7; from k = 2 upward the
    // result is plain white.
    const float t = std::min(k - 1, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void badge(Painter& p, const Shape& s, Color top, Color bottom, float outline) {
    // Shadow first, offset down-right, then the outline under the fill.
    Shape shadow{[d = s.distance](Vec2 q) { return d(q - Vec2{3, 4}); }, s.min + Vec2{3, 4}, s.max + Vec2{3, 4}};
    p.glow(shadow, 6, {0, 0, 0, 0.35f});
    p.fill(engine::raster::inflate(s, outline), {0.08f, 0.06f, 0.05f, 1});
    p.fillVertical(s, top, bottom);
}

std::vector<Vec2> star(Vec2 c, float outer, float inner, int points, float turn) {
    std::vector<Vec2> out;
    // With an inner radius the corners alternate outer and inner, so 5 points give 10 corners 36
    // degrees apart; inner 0 leaves a plain polygon.
    const int n = inner > 0 ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        const float r = (inner > 0 && i % 2) ? inner : outer;
        const float a = (turn + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * engine::mathf::kDeg2Rad;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> rotated(std::vector<Vec2> pts, Vec2 c, float degrees) {
    const float a = degrees * engine::mathf::kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
    for (Vec2& p : pts) {
        Vec2 d = p - c;
        p = {c.x + d.x * ca - d.y * sa, c.y + d.x * sa + d.y * ca};
    }
    return pts;
}

}  // namespace paint

void paintSprites(engine::SpriteAtlas& atlas) {
    paint::paintIcons(atlas);
    paint::paintInterface(atlas);
    paint::paintSkillLooks(atlas);
    paint::paintHitLooks(atlas);
}

void registerSprites(engine::SpriteAtlas& atlas) {
    atlas.addSource([](engine::SpriteAtlas& a) {
        // Registering twice (a second world, a second game start) must not paint twice.
        if (!a.find(sprite::kBulletStandard)) paintSprites(a);
    });
}

void registerSprites() { registerSprites(engine::spriteAtlas()); }

}  // namespace game::art
