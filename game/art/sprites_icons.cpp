// Icons: bullet kinds, skills, pots, the menu's symbols and the skull.
#include <cmath>

#include "engine/math/mathf.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/sprite_painting.hpp"

namespace game::art::paint {

namespace r = engine::raster;
namespace pal = palette;

namespace {
// Draws each icon in code onto its own square picture and adds it to the atlas under its sprite
// name. Every drawing function makes an image, paints on it through a Painter from back to front,
// and returns it; later fills cover earlier ones, so the order of calls is part of the picture.
// Parts that should share one outline are united into a single shape before badge() finishes them,
// and inner details go on top. Coordinates are literal pixels around the centre (64, 64) with y
// running down, so changing the size constant alone would not rescale the drawings.
constexpr int kIcon = 128;  // pixels per side
// Same values as the outline colour in badge(), so inked details match the rims; change the two
// together.
constexpr Color kInk{0.08f, 0.06f, 0.05f, 1};

// A cartridge centred on c, its nose up and turned clockwise by `turn` degrees.
void bullet(Painter& p, Vec2 c, float len, float width, Color tip, Color casing, float turn = 35) {
    // The joint between casing and tip sits a little above the middle: for len 92 centred on y 64,
    // top is 18, joint 59.4 and bottom 110.
    const float top = c.y - len * 0.5f, bottom = c.y + len * 0.5f, joint = c.y - len * 0.05f, hw = width / 2;
    // Parts are laid out upright and then turned about the same centre c, which keeps them aligned
    // at any angle.
    auto shape = [&](std::vector<Vec2> pts) { return r::polygon(rotated(std::move(pts), c, turn)); };
    Shape casingShape = shape({{c.x - hw, joint}, {c.x + hw, joint}, {c.x + hw, bottom}, {c.x - hw, bottom}});
    // A rounded point.
    Shape tipShape = shape({{c.x - hw, joint}, {c.x + hw, joint}, {c.x + hw * 0.8f, joint - len * 0.2f},
                            {c.x + hw * 0.35f, top + len * 0.05f}, {c.x, top}, {c.x - hw * 0.35f, top + len * 0.05f},
                            {c.x - hw * 0.8f, joint - len * 0.2f}});
    // The union goes down first in casing colours so one outline and shadow wrap the whole
    // cartridge; the tip is then repainted in its own colour without a second outline across the
    // joint.
    badge(p, r::unite(casingShape, tipShape), shade(casing, 1.3f), casing, 4);
    p.fillVertical(tipShape, shade(tip, 1.4f), tip);
    // The base rim, 15% wider than the casing, reaches slightly into the outline on both sides.
    p.fill(shape({{c.x - hw * 1.15f, bottom - len * 0.08f}, {c.x + hw * 1.15f, bottom - len * 0.08f},
                  {c.x + hw * 1.15f, bottom}, {c.x - hw * 1.15f, bottom}}),
           shade(casing, 0.7f));
    // The shine lies left of the axis and runs past the joint into the tip, so it must come after
    // both fills.
    p.fill(shape({{c.x - hw * 0.6f, bottom - len * 0.12f}, {c.x - hw * 0.25f, bottom - len * 0.12f},
                  {c.x - hw * 0.25f, joint - len * 0.1f}, {c.x - hw * 0.6f, joint - len * 0.1f}}),
           {1, 1, 1, 0.45f});
}

PixelImage bulletStandard() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    bullet(p, {64, 64}, 92, 30, pal::kGold, {0.78f, 0.55f, 0.2f, 1});
    return img;
}

PixelImage bulletNuke() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    p.glow(r::circle({64, 64}, 34), 22, alpha(pal::kNukeGreen, 0.6f));
    badge(p, r::circle({64, 64}, 38), shade(pal::kNukeGreen, 1.4f), shade(pal::kNukeGreen, 0.55f));
    // The three-bladed hazard mark.
    for (int i = 0; i < 3; ++i) {
        // Each blade spans 60 degrees, leaving 60 between neighbours: the first runs from -120 to
        // -60, centred on -90, which is straight up because y runs down.
        const float a0 = -90 + 120.0f * static_cast<float>(i) - 30, a1 = a0 + 60;
        std::vector<Vec2> blade{{64, 64}};
        // Nine points along the arc at radius 31, plus the centre already in the list, make a
        // wedge with a nearly round outer side.
        for (int k = 0; k <= 8; ++k) {
            const float a = (a0 + (a1 - a0) * static_cast<float>(k) / 8) * engine::mathf::kDeg2Rad;
            blade.push_back({64 + 31 * std::cos(a), 64 + 31 * std::sin(a)});
        }
        // Cutting out radius 11 while the hub below has radius 7 leaves a 4-pixel green ring
        // between hub and blades.
        p.fill(r::subtract(r::polygon(blade), r::circle({64, 64}, 11)), kInk);
    }
    p.fill(r::circle({64, 64}, 7), kInk);
    return img;
}

PixelImage bulletSpread() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    for (int i = -1; i <= 1; ++i) {
        const float turn = 30.0f * static_cast<float>(i);
        // The three rounds fan out from a pivot at (64, 92), each centred 44 pixels along its own
        // direction. A turn of 30 puts the centre near (86, 54), and passing the same turn to
        // bullet() points the nose away from the pivot. The right one is drawn last and lies on
        // top where they overlap.
        const Vec2 c = Vec2{64, 92} + Vec2{std::sin(turn * engine::mathf::kDeg2Rad), -std::cos(turn * engine::mathf::kDeg2Rad)} * 44.0f;
        bullet(p, c, 56, 19, pal::kSpreadBlue, {0.3f, 0.45f, 0.7f, 1}, turn);
    }
    return img;
}

PixelImage bulletDouble() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Centres 18 pixels either side of 64: with half width 13 and outline 4 the rounds cover x 29
    // to 63 and 65 to 99, so a larger width would make them touch.
    bullet(p, {46, 64}, 84, 26, pal::kTwinRed, {0.7f, 0.3f, 0.2f, 1}, 0);
    bullet(p, {82, 64}, 84, 26, pal::kTwinRed, {0.7f, 0.3f, 0.2f, 1}, 0);
    return img;
}

PixelImage emptySlot() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    for (int i = 0; i < 12; ++i) {
        // Angles are in radians here: a dash starts every 30 degrees (about 0.52) and covers 0.3,
        // so the rest of each step stays open as the gap.
        const float a0 = static_cast<float>(i) * 30 * engine::mathf::kDeg2Rad, a1 = a0 + 0.3f;
        p.fill(r::segment({64 + 40 * std::cos(a0), 64 + 40 * std::sin(a0)}, {64 + 40 * std::cos(a1), 64 + 40 * std::sin(a1)}, 6),
               {1, 1, 1, 0.45f});
    }
    return img;
}

PixelImage hourglass() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    const Color glass{0.55f, 0.8f, 1.0f, 1};
    Shape frame = r::unite(r::roundRect({28, 14}, {100, 26}, 5), r::roundRect({28, 102}, {100, 114}, 5));
    // One outline walks round both halves, pinching to 8 pixels (x 60 to 68) at y 64.
    Shape bulb = r::polygon({{36, 26}, {92, 26}, {68, 64}, {92, 102}, {36, 102}, {60, 64}});
    badge(p, bulb, shade(glass, 1.3f), shade(glass, 0.7f));
    p.fill(r::polygon({{50, 84}, {78, 84}, {88, 100}, {40, 100}}), pal::kGold);         // sand below
    p.fill(r::polygon({{44, 34}, {84, 34}, {66, 56}, {62, 56}}), shade(pal::kGold, 1.2f));  // sand above
    // The stream starts inside the upper sand and ends at the top of the lower heap, joining them
    // through the neck.
    p.fill(r::segment({64, 58}, {64, 84}, 3), pal::kGold);
    // The end plates come last to cover the bulb's outline, which spreads past y 26 and y 102 into
    // them.
    badge(p, frame, shade(pal::kWood, 1.4f), pal::kDarkWood, 4);
    return img;
}

PixelImage lightning() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    badge(p, r::unite(r::unite(r::circle({44, 44}, 22), r::circle({72, 36}, 26)), r::roundRect({22, 40}, {104, 66}, 13)),
          {0.55f, 0.6f, 0.75f, 1}, {0.28f, 0.3f, 0.42f, 1});
    // The bolt's top at y 48 lies inside the cloud, so painting it after the cloud makes it come
    // out of the front. Its glow goes before its badge, or it would wash over the bolt.
    Shape bolt = r::polygon({{66, 48}, {44, 84}, {60, 84}, {50, 118}, {86, 72}, {68, 72}, {80, 48}});
    p.glow(bolt, 10, {1, 1, 0.6f, 0.6f});
    badge(p, bolt, {1, 1, 0.85f, 1}, {1, 0.8f, 0.2f, 1}, 4);
    return img;
}

PixelImage meteor() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape tail = r::polygon({{20, 26}, {34, 18}, {90, 66}, {66, 92}, {18, 36}});
    // Alpha rises from 0 at the top to 0.85 at the bottom, so the tail fades out at its far end.
    // Its wide end lies within the rock's radius of 26 and is hidden by the rock painted next.
    p.fillVertical(tail, {1, 0.9f, 0.3f, 0.0f}, {1, 0.45f, 0.1f, 0.85f});
    p.glow(r::circle({82, 82}, 26), 16, {1, 0.5f, 0.1f, 0.6f});
    badge(p, r::circle({82, 82}, 26), {1, 0.75f, 0.3f, 1}, {0.75f, 0.2f, 0.05f, 1});
    p.fill(r::circle({76, 76}, 7), {0.45f, 0.12f, 0.05f, 0.8f});
    p.fill(r::circle({91, 90}, 5), {0.45f, 0.12f, 0.05f, 0.8f});
    p.fill(r::circle({74, 71}, 5), {1, 1, 0.8f, 0.7f});
    return img;
}

// White throughout, with only the alpha telling disc from rim. It skips badge(), so no dark
// outline or shadow becomes part of the fill.
PixelImage charge() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    p.fill(r::circle({64, 64}, 62), {1, 1, 1, 0.42f});
    p.fill(r::ring({64, 64}, 58, 6), {1, 1, 1, 0.9f});
    return img;
}

// Both states share flask, cork and glint, so swapping the full picture for the empty one changes
// only the contents.
PixelImage potion(bool full) {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape flask = r::unite(r::circle({64, 80}, 36), r::roundRect({52, 22}, {76, 56}, 4));
    badge(p, flask, {0.85f, 0.9f, 0.95f, 0.9f}, {0.6f, 0.66f, 0.75f, 0.9f});
    if (full) {
        // Radius 31 inside the flask's 36 leaves 5 pixels of glass around the liquid, and the
        // rectangle's top at y 62 cuts the circle to a level surface.
        Shape liquid = r::intersect(r::circle({64, 80}, 31), r::roundRect({20, 62}, {108, 120}, 2));
        p.fillVertical(liquid, {1, 0.3f, 0.3f, 1}, {0.6f, 0.02f, 0.06f, 1});
        p.fill(r::circle({50, 86}, 5), {1, 0.7f, 0.7f, 0.7f});  // a bubble
        p.fill(r::circle({74, 96}, 3), {1, 0.7f, 0.7f, 0.7f});
    }
    p.fill(r::roundRect({48, 12}, {80, 28}, 5), pal::kWood);  // cork
    p.fill(r::roundRect({42, 54}, {86, 50}, 2), shade(pal::kGold, 0.9f));
    p.fill(r::segment({44, 70}, {40, 88}, 6), {1, 1, 1, 0.6f});  // glint
    return img;
}

PixelImage gear() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Eight teeth give 16 corners 22.5 degrees apart; the extra 11.25 turns the wheel by half such
    // a step, so no tooth tip points straight up.
    Shape teeth = r::polygon(star({64, 64}, 54, 40, 8, -90 + 11.25f));
    // The valleys between teeth reach only 40 + 2 = 42, so the disc of radius 44 fills them with a
    // round rim. The hole is cut last, because uniting the disc afterwards would close it.
    Shape wheel = r::subtract(r::unite(r::inflate(teeth, 2), r::circle({64, 64}, 44)), r::circle({64, 64}, 16));
    badge(p, wheel, shade(pal::kIconInk, 1), shade(pal::kIconInk, 0.7f));
    return img;
}

PixelImage pause() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Two bars 22 pixels wide with 16 between them, from x 34 to 94, which centres the pair on 64.
    badge(p, r::unite(r::roundRect({34, 26}, {56, 102}, 6), r::roundRect({72, 26}, {94, 102}, 6)), pal::kIconInk,
          shade(pal::kIconInk, 0.75f));
    return img;
}

PixelImage trophy() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // The circle reaches up to y 6, and the rectangle cuts it at y 20 to leave a bowl; the rim
    // from y 18 to 30 covers the cut.
    Shape cup = r::unite(r::intersect(r::circle({64, 40}, 34), r::roundRect({30, 20}, {98, 74}, 2)),
                         r::roundRect({30, 18}, {98, 30}, 3));
    // The rings are centred on the cup's side lines, x 30 and 98. Removing the part between those
    // lines keeps their inner halves from showing where the bowl narrows.
    Shape handles = r::subtract(r::unite(r::ring({30, 44}, 14, 7), r::ring({98, 44}, 14, 7)), r::roundRect({30, 20}, {98, 80}, 0));
    Shape stem = r::unite(r::roundRect({56, 70}, {72, 96}, 3), r::roundRect({38, 96}, {90, 110}, 4));
    badge(p, r::unite(r::unite(cup, handles), stem), shade(pal::kGold, 1.3f), shade(pal::kGold, 0.7f));
    p.fill(r::polygon(star({64, 44}, 13, 5.5f, 5)), {1, 1, 0.85f, 1});
    return img;
}

PixelImage info() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    badge(p, r::circle({64, 64}, 50), {0.35f, 0.55f, 0.9f, 1}, {0.15f, 0.25f, 0.55f, 1});
    p.fill(r::circle({64, 38}, 8), pal::kIconInk);
    // The stem starts at y 54, 8 pixels below the dot, which ends at y 46.
    p.fill(r::roundRect({56, 54}, {72, 96}, 4), pal::kIconInk);
    return img;
}

PixelImage store() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape bag = r::roundRect({26, 42}, {102, 110}, 10);
    // The ring loses everything below y 44 and becomes an arch. The bag starts at y 42, so the two
    // overlap by 2 pixels and merge into one outline.
    Shape strap = r::subtract(r::ring({64, 44}, 20, 8), r::roundRect({30, 44}, {98, 100}, 0));
    badge(p, r::unite(bag, strap), shade(pal::kButtonLight, 1.2f), pal::kButton);
    p.fill(r::polygon(star({64, 76}, 18, 7.5f, 5)), pal::kGold);
    return img;
}

PixelImage closeIcon() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Uniting the strokes first keeps an outline from being drawn across the point where they
    // cross.
    badge(p, r::unite(r::segment({34, 34}, {94, 94}, 18), r::segment({94, 34}, {34, 94}, 18)), pal::kIconInk,
          shade(pal::kIconInk, 0.75f));
    return img;
}

PixelImage checkIcon() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Both strokes share the point (54, 92), so moving one end means moving the other or the tick
    // breaks at its corner.
    badge(p, r::unite(r::segment({30, 66}, {54, 92}, 18), r::segment({54, 92}, {100, 36}, 18)), pal::kIconInk,
          shade(pal::kIconInk, 0.75f));
    return img;
}

// A circular arrow: a ring open at the top right, its head pointing clockwise.
PixelImage restartIcon() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // The wedge starts at the ring's centre and removes about 68 degrees, from straight up
    // clockwise to the line toward (128, 40).
    Shape arc = r::subtract(r::ring({64, 66}, 34, 14), r::polygon({{64, 66}, {64, 0}, {128, 0}, {128, 40}}));
    // The tip at (88, 30) points right into the gap, near the ring's top at y 32, while the base
    // at x 52 to 54 overlaps the remaining arc so both join.
    Shape head = r::polygon({{52, 12}, {88, 30}, {54, 50}});
    badge(p, r::unite(arc, head), pal::kIconInk, shade(pal::kIconInk, 0.75f));
    return img;
}

// A globe: a disc with its meridian and two parallels.
PixelImage globeIcon() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    const Vec2 c{64, 64};
    badge(p, r::circle(c, 44), pal::kIconInk, shade(pal::kIconInk, 0.75f));
    const Color line = shade(pal::kIconInk, 0.45f);
    p.fill(r::intersect(r::ring(c, 18, 5), r::circle(c, 44)), line);
    p.fill(r::segment({64, 22}, {64, 106}, 5), line);
    p.fill(r::segment({22, 64}, {106, 64}, 5), line);
    // The parallels are clipped to radius 42 to stop short of the disc's edge at 44. At y 44, 20
    // above the centre, that circle is about 37 wide each side, so the ends from x 26 to 102 are
    // trimmed slightly.
    p.fill(r::intersect(r::unite(r::segment({26, 44}, {102, 44}, 4), r::segment({26, 84}, {102, 84}, 4)), r::circle(c, 42)),
           line);
    return img;
}

PixelImage music() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape note = r::unite(r::unite(r::circle({42, 96}, 15), r::circle({90, 86}, 15)),
                          r::unite(r::segment({54, 96}, {54, 30}, 8), r::segment({102, 86}, {102, 20}, 8)));
    // The beam rises 12 pixels from left to right. The stems end at y 30 and y 20, inside its
    // slanted band, so no stem end sticks out above it.
    note = r::unite(note, r::polygon({{50, 26}, {106, 14}, {106, 32}, {50, 44}}));
    badge(p, note, pal::kIconInk, shade(pal::kIconInk, 0.75f));
    return img;
}

PixelImage speaker() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape cone = r::polygon({{10, 48}, {32, 48}, {58, 22}, {58, 106}, {32, 80}, {10, 80}});
    badge(p, cone, pal::kIconInk, shade(pal::kIconInk, 0.75f));
    for (int i = 0; i < 2; ++i) {
        // Rings of radius 22 and 42 around the cone's mouth; keeping only x 70 and beyond turns
        // them into arcs and leaves 12 pixels clear of the cone.
        Shape wave = r::intersect(r::ring({58, 64}, 22.0f + 20.0f * static_cast<float>(i), 8), r::roundRect({70, 10}, {126, 118}, 0));
        badge(p, wave, pal::kIconInk, shade(pal::kIconInk, 0.75f), 3);
    }
    return img;
}

PixelImage playIcon() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Growing the triangle by 4 pixels before the badge adds to the filled area itself; the
    // badge's outline then goes outside that.
    badge(p, r::inflate(r::polygon({{44, 30}, {98, 64}, {44, 98}}), 4), pal::kIconInk, shade(pal::kIconInk, 0.75f));
    return img;
}

PixelImage video() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    badge(p, r::roundRect({14, 30}, {90, 98}, 10), pal::kIconInk, shade(pal::kIconInk, 0.75f));
    // A badge of its own gives the lens a separate outline, and the two 5-pixel outlines fill the
    // 4-pixel gap to the body as a dark seam.
    badge(p, r::polygon({{94, 52}, {118, 36}, {118, 92}, {94, 76}}), pal::kIconInk, shade(pal::kIconInk, 0.75f));
    p.fill(r::polygon({{42, 48}, {66, 64}, {42, 80}}), pal::kButton);
    return img;
}

// The triangle's upper corners (20, 60) and (108, 60) lie exactly on the lobes' edges: 24 across
// and 10 down from a lobe's centre is a distance of 26, its radius. Moving a lobe alone would
// leave a notch or a step in the side.
PixelImage heart() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    // Two lobes and a point (picture y runs down).
    Shape shape = r::unite(r::unite(r::circle({44, 50}, 26), r::circle({84, 50}, 26)),
                           r::polygon({{20, 60}, {108, 60}, {64, 110}}));
    badge(p, shape, {1, 0.36f, 0.36f, 1}, {0.62f, 0.04f, 0.08f, 1});
    p.fill(r::segment({36, 40}, {30, 56}, 7), {1, 1, 1, 0.55f});  // glint
    return img;
}

PixelImage skull() {
    PixelImage img(kIcon, kIcon);
    Painter p(img);
    Shape head = r::unite(r::circle({64, 54}, 40), r::roundRect({42, 70}, {86, 108}, 10));
    badge(p, head, shade(pal::kBone, 1.1f), pal::kBoneShade);
    p.fill(r::circle({48, 58}, 11), kInk);
    p.fill(r::circle({80, 58}, 11), kInk);
    // The glowing pupils must follow the dark sockets, which would otherwise cover them.
    p.fill(r::circle({48, 58}, 4), pal::kEyeGlow);
    p.fill(r::circle({80, 58}, 4), pal::kEyeGlow);
    p.fill(r::polygon({{64, 70}, {57, 84}, {71, 84}}), kInk);
    // Four dark slots, 6 wide with 3 between them, run from x 48 to 81 and so stay within the jaw,
    // x 42 to 86.
    for (int i = 0; i < 4; ++i) p.fill(r::roundRect({48.0f + 9 * static_cast<float>(i), 92}, {54.0f + 9 * static_cast<float>(i), 106}, 2), kInk);
    return img;
}
}  // namespace

// The names must match those that scene code puts on images. The empty slot is drawn twice, once
// for no bullet and once for no skill, so each name has its own entry.
void paintIcons(engine::SpriteAtlas& a) {
    a.add(sprite::kBulletNone, emptySlot());
    a.add(sprite::kBulletStandard, bulletStandard());
    a.add(sprite::kBulletNuke, bulletNuke());
    a.add(sprite::kBulletSpread, bulletSpread());
    a.add(sprite::kBulletDouble, bulletDouble());
    a.add(sprite::kSkillNone, emptySlot());
    a.add(sprite::kSkillSlowTime, hourglass());
    a.add(sprite::kSkillStorm, lightning());
    a.add(sprite::kSkillMeteor, meteor());
    a.add(sprite::kSkillCharge, charge());
    a.add(sprite::kPot, potion(true));
    a.add(sprite::kPotEmpty, potion(false));
    a.add(sprite::kIconSettings, gear());
    a.add(sprite::kIconPause, pause());
    a.add(sprite::kIconScore, trophy());
    a.add(sprite::kIconAbout, info());
    a.add(sprite::kIconStore, store());
    a.add(sprite::kIconClose, closeIcon());
    a.add(sprite::kIconMusic, music());
    a.add(sprite::kIconSound, speaker());
    a.add(sprite::kIconPlay, playIcon());
    a.add(sprite::kIconVideo, video());
    a.add(sprite::kIconHeart, heart());
    a.add(sprite::kIconCheck, checkIcon());
    a.add(sprite::kIconRestart, restartIcon());
    a.add(sprite::kIconGlobe, globeIcon());
    a.add(sprite::kSkull, skull());
}

}  // namespace game::art::paint
