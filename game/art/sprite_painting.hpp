// Shared by the sprite painters: picture helpers and the two groups of sprites.
#pragma once

#include <vector>

#include "engine/render/raster.hpp"
#include "engine/render/sprite_atlas.hpp"

namespace game::art::paint {

using engine::Color;
using engine::PixelImage;
using engine::Vec2;
using engine::raster::Painter;
using engine::raster::Shape;

// Colour with another alpha; colour scaled toward black (k < 1) or white (k > 1).
Color alpha(Color c, float a);
Color shade(Color c, float k);

// A shape filled with a top-to-bottom gradient, a dark outline and a soft drop shadow: the icons'
// common finish, readable on any background.
void badge(Painter& p, const Shape& s, Color top, Color bottom, float outline = 5);
// Points of a regular polygon or star around a centre (picture coordinates, y down).
std::vector<Vec2> star(Vec2 center, float outer, float inner, int points, float turnDegrees = -90);
std::vector<Vec2> rotated(std::vector<Vec2> pts, Vec2 center, float degrees);

void paintIcons(engine::SpriteAtlas& atlas);
void paintInterface(engine::SpriteAtlas& atlas);
void paintSkillLooks(engine::SpriteAtlas& atlas);
void paintHitLooks(engine::SpriteAtlas& atlas);

}  // namespace game::art::paint
