// Interface sprites: sliced buttons, panels and bars, option marks, the joystick, enemy markers.
#include <cmath>
#include <string>

#include "engine/math/mathf.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/sprite_painting.hpp"

namespace game::art::paint {

namespace r = engine::raster;
namespace pal = palette;

namespace {
// Paints the interface pictures from filled shapes and adds them to a sprite atlas under fixed
// names. The painters in the unnamed namespace work alone: each makes its own image, lays dark
// backing shapes first and lighter ones over them, and returns the result. paintInterface calls
// them and decides which pictures get a slice border, so they can be stretched without bending
// their corners. A picture's corner radius and margin therefore have to fit the border it is added
// with there. The order of fills within a painter is what gives edges and rims, since a later fill
// covers an earlier one.
constexpr int kSliced = 96;        // pixels per side of a sliced sprite
// The widest corner to fit is the panel's: plate's margin of 4 plus a radius of 30 ends exactly at
// 34. A larger radius would reach into the stretched middle, which is 96 - 2 * 34 = 28 pixels
// wide.
constexpr float kBorder = 34;      // pixels kept unstretched at each edge
constexpr engine::SpriteBorder kSliceBorder{kBorder, kBorder, kBorder, kBorder};

// A rounded plate with a rim, a soft inner light at the top and a shadow at the bottom.
PixelImage plate(Color top, Color bottom, Color rim, float radius, float rimWidth) {
    PixelImage img(kSliced, kSliced);
    Painter p(img);
    const float m = 4;
    Shape outer = r::roundRect({m, m}, {kSliced - m, kSliced - m}, radius);
    // Painted first, so that just the 1.5 pixels beyond the rim stay in view as a dark edge; the
    // margin of 4 leaves room for them.
    p.fill(r::inflate(outer, 1.5f), {0.05f, 0.04f, 0.03f, 0.9f});
    p.fill(outer, rim);
    // Taking rimWidth off the radius as well keeps the two curves concentric, so the rim is
    // equally wide around the corners. For kButton the radius goes from 26 to 21. The radius has
    // to stay larger than rimWidth.
    Shape inner = r::roundRect({m + rimWidth, m + rimWidth}, {kSliced - m - rimWidth, kSliced - m - rimWidth}, radius - rimWidth);
    p.fillVertical(inner, top, bottom);
    // A highlight along the upper inner edge.
    p.fill(r::intersect(r::ring({kSliced / 2.0f, kSliced * 1.6f}, kSliced * 1.35f, 3), inner), {1, 1, 1, 0.18f});
    return img;
}

// Both states share one outline and differ in colours alone, so swapping them moves nothing on
// screen.
PixelImage optionMark(bool selected) {
    PixelImage img(kSliced, kSliced);
    Painter p(img);
    const float m = 4;
    Shape outer = r::roundRect({m, m}, {kSliced - m, kSliced - m}, 22);
    p.fill(r::inflate(outer, 1.5f), {0.05f, 0.04f, 0.03f, 0.9f});
    if (selected) {
        p.fill(outer, pal::kPanelEdge);
        p.fillVertical(r::inflate(outer, -5), shade(pal::kGold, 1.25f), shade(pal::kGold, 0.75f));
    } else {
        p.fill(outer, shade(pal::kPanelEdge, 0.55f));
        p.fillVertical(r::inflate(outer, -5), {0.26f, 0.22f, 0.2f, 1}, {0.16f, 0.13f, 0.12f, 1});
    }
    return img;
}

PixelImage roundButton() {
    const int n = 160;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    p.glow(r::circle(c + Vec2{0, 4}, 70), 8, {0, 0, 0, 0.4f});
    // Three discs, each covering the middle of the one before: radii 74, 71 and 64 leave a dark
    // edge of 3 pixels and a rim of 7 around the face.
    p.fill(r::circle(c, 74), {0.05f, 0.04f, 0.03f, 0.95f});
    p.fill(r::circle(c, 71), pal::kPanelEdge);
    p.fillVertical(r::circle(c, 64), {0.32f, 0.26f, 0.24f, 0.95f}, {0.12f, 0.1f, 0.1f, 0.95f});
    // The ring's centre lies 40 pixels below the button's, so its top passes 88 - 40 = 48 pixels
    // above the middle as a flat arc. The intersection cuts off the parts that would cross the
    // rim.
    p.fill(r::intersect(r::ring(c + Vec2{0, 40}, 88, 3), r::circle(c, 62)), {1, 1, 1, 0.15f});
    return img;
}

PixelImage joystickBase() {
    const int n = 256;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    p.fill(r::circle(c, 124), {0.05f, 0.05f, 0.06f, 0.35f});
    p.fill(r::ring(c, 118, 6), {1, 1, 1, 0.55f});
    p.fill(r::ring(c, 70, 3), {1, 1, 1, 0.25f});
    // Each tick is a triangle pointing outwards between the two rings. For i = 0, d is (1, 0): the
    // tip is at (236, 128) and the base corners at (220, 137) and (220, 119).
    for (int i = 0; i < 4; ++i) {  // direction ticks
        const float a = static_cast<float>(i) * engine::mathf::kPi / 2;
        const Vec2 d{std::cos(a), std::sin(a)};
        p.fill(r::polygon({c + d * 108, c + d * 92 + Vec2{-d.y, d.x} * 9, c + d * 92 - Vec2{-d.y, d.x} * 9}), {1, 1, 1, 0.6f});
    }
    return img;
}

PixelImage joystickKnob() {
    const int n = 128;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    p.glow(r::circle(c + Vec2{0, 5}, 52), 8, {0, 0, 0, 0.45f});
    p.fill(r::circle(c, 56), {0.05f, 0.04f, 0.03f, 0.9f});
    p.fillVertical(r::circle(c, 52), {0.95f, 0.9f, 0.8f, 0.95f}, {0.62f, 0.56f, 0.48f, 0.95f});
    p.fill(r::circle(c + Vec2{-14, -16}, 14), {1, 1, 1, 0.35f});
    return img;
}

PixelImage hudMarker() {
    const int n = 64;
    PixelImage img(n, n);
    Painter p(img);
    // Rows count downwards, so the point at (32, 54) makes the chevron point down. It keeps at
    // least 8 pixels from the sides, which leaves room for the dark edge of 3.
    Shape chevron = r::polygon({{8, 14}, {32, 34}, {56, 14}, {56, 30}, {32, 54}, {8, 30}});
    p.fill(r::inflate(chevron, 3), {0.08f, 0.02f, 0.02f, 0.9f});
    // Light, so the marker layer's tint (each enemy kind's colour) shows as it is.
    p.fillVertical(chevron, {1, 1, 1, 1}, {0.72f, 0.72f, 0.72f, 1});
    return img;
}

// Four white ticks on the diagonals with a dark edge; tinted by the one who shows it.
PixelImage hitMarker() {
    const int n = 64;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    // The directions are not unit length, so 9 and 22 are offsets per axis: the first tick runs
    // from (41, 41) to (54, 54), and the centre stays open.
    for (Vec2 d : {Vec2{1, 1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{-1, -1}}) {
        const Shape tick = r::segment(c + d * 9.0f, c + d * 22.0f, 6);
        p.fill(r::inflate(tick, 2.5f), {0.05f, 0.03f, 0.02f, 0.85f});
        p.fill(tick, {1, 1, 1, 1});
    }
    return img;
}

// A thin ring with a dot: light, so the field shows through it.
PixelImage aimReticle() {
    const int n = 64;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    // The wider dark ring goes under the light one of the same radius, leaving a dark edge on both
    // its sides.
    p.fill(r::ring(c, 20, 7), {0.05f, 0.03f, 0.02f, 0.6f});
    p.fill(r::ring(c, 20, 3), {1, 0.95f, 0.8f, 0.95f});
    p.fill(r::circle(c, 4.5f), {0.05f, 0.03f, 0.02f, 0.6f});
    p.fill(r::circle(c, 2.5f), {1, 0.95f, 0.8f, 1});
    return img;
}

// An arrow pointing along `degrees` (0 right, counter-clockwise on screen).
PixelImage hudArrow(float degrees) {
    const int n = 80;
    PixelImage img(n, n);
    Painter p(img);
    const Vec2 c{n / 2.0f, n / 2.0f};
    // Picture rows run down, so a counter-clockwise turn on screen is a negative turn here.
    std::vector<Vec2> arrow = rotated({{c.x + 30, c.y}, {c.x - 18, c.y - 24}, {c.x - 8, c.y}, {c.x - 18, c.y + 24}}, c, -degrees);
    Shape s = r::polygon(arrow);
    p.glow(s, 6, {0, 0, 0, 0.5f});
    p.fill(r::inflate(s, 3), {0.08f, 0.02f, 0.02f, 0.95f});
    p.fillVertical(s, {1, 1, 1, 1}, {0.74f, 0.74f, 0.74f, 1});
    return img;
}

PixelImage bar(Color top, Color bottom) {
    PixelImage img(kSliced, kSliced / 2);
    Painter p(img);
    Shape s = r::roundRect({3, 3}, {kSliced - 3.0f, kSliced / 2 - 3.0f}, 14);
    p.fill(r::inflate(s, 1.5f), {0.05f, 0.04f, 0.03f, 0.9f});
    p.fillVertical(s, top, bottom);
    p.fill(r::roundRect({10, 8}, {kSliced - 10.0f, 18}, 5), {1, 1, 1, 0.2f});
    return img;
}
}  // namespace

void paintInterface(engine::SpriteAtlas& a) {
    a.add(sprite::kButton, plate(shade(pal::kButtonLight, 1.05f), shade(pal::kButton, 0.8f), pal::kPanelEdge, 26, 5), kSliceBorder);
    a.add(sprite::kButtonDark, plate({0.3f, 0.25f, 0.22f, 1}, {0.14f, 0.12f, 0.11f, 1}, shade(pal::kPanelEdge, 0.7f), 26, 4),
          kSliceBorder);
    a.add(sprite::kPanel, plate({0.2f, 0.17f, 0.15f, 0.94f}, {0.1f, 0.085f, 0.08f, 0.94f}, pal::kPanelEdge, 30, 4), kSliceBorder);
    a.add(sprite::kOptionSelected, optionMark(true), kSliceBorder);
    a.add(sprite::kOptionUnselected, optionMark(false), kSliceBorder);
    a.add(sprite::kButtonRound, roundButton());
    // A bar picture is 48 pixels high, too low for two borders of 34. With 20 the corners (margin
    // 3 plus radius 14) and the gloss, which ends at row 18, stay unstretched, and 8 rows remain
    // between the borders.
    const engine::SpriteBorder barBorder{20, 20, 20, 20};
    a.add(sprite::kBarBack, bar({0.12f, 0.08f, 0.08f, 0.9f}, {0.25f, 0.16f, 0.14f, 0.9f}), barBorder);
    a.add(sprite::kBarFill, bar({1, 0.35f, 0.3f, 1}, {0.62f, 0.05f, 0.06f, 1}), barBorder);
    a.add(sprite::kJoystickBase, joystickBase());
    a.add(sprite::kJoystickKnob, joystickKnob());
    a.add(sprite::kHudMarker, hudMarker());
    a.add(sprite::kHitMarker, hitMarker());
    a.add(sprite::kAimReticle, aimReticle());
    // The suffix counts steps of 45 degrees, counter-clockwise from the right: 0 points right, 2
    // up, 4 left and 6 down.
    for (int i = 0; i < 8; ++i) a.add(sprite::kHudArrowPrefix + std::to_string(i), hudArrow(45.0f * static_cast<float>(i)));
}

}  // namespace game::art::paint
