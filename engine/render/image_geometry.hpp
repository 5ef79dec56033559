// Triangles that draw an image: simple, nine-sliced, or filled (horizontal, vertical, radial).
#pragma once

#include <vector>

#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/sprite_atlas.hpp"
#include "engine/ui/widgets.hpp"

namespace engine::ui_geometry {

struct Vertex {
    Vec2 position;  // screen pixels, origin bottom-left, y up
    Vec2 uv;
};

// Where a sprite's picture lies in the page: uvMin is its top-left corner, uvMax its bottom-right.
struct UvBox {
    Vec2 min{0, 0}, max{1, 1};
};

// Texture coordinates of a screen point inside `rect`, so the box's picture covers the rect upright.
Vec2 uvAt(const Rect& rect, const UvBox& uv, Vec2 point);

// Two triangles covering the rect.
std::vector<Vertex> simple(const Rect& rect, const UvBox& uv);

// The part of `rect` an image with the given fill shows, as triangles (three vertices each).
// Horizontal: origin 0 grows from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
// the top. Radial360: the sweep starts at the centre of edge `origin` (0 bottom, 1 right, 2 top,
// 3 left) and turns clockwise or counter-clockwise as seen on screen; the angle is amount x 360
// degrees. Amounts outside [0, 1] are clamped; 0 gives no triangles.
std::vector<Vertex> filled(const Rect& rect, const UvBox& uv, Image::FillMethod method, int origin, bool clockwise,
                           float amount);

// Nine patches: the sprite's border stays `pixelsPerUnit` times its size in pixels at the corners and
// edges, the middle stretches. Borders wider than the rect shrink to fit.
std::vector<Vertex> sliced(const Rect& rect, const Sprite& sprite, float pixelsPerUnit, float pageSize);

// The largest rect of the sprite's aspect (width / height) centred inside `rect`.
Rect fitAspect(const Rect& rect, float aspect);

// Sum of the triangles' areas, in square pixels.
float area(const std::vector<Vertex>& triangles);

}  // namespace engine::ui_geometry
