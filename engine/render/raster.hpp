// Antialiased 2D shapes painted into a picture on the CPU: the icons and panels drawn at start-up.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/render/pixel_image.hpp"

namespace engine::raster {

// A shape is a signed distance in pixels (negative inside) over picture coordinates (origin at the
// top-left corner, y down), plus the box outside which it is known to be empty.
struct Shape {
    std::function<float(Vec2)> distance;
    Vec2 min, max;
};

Shape circle(Vec2 center, float radius);
Shape ring(Vec2 center, float radius, float thickness);
Shape roundRect(Vec2 min, Vec2 max, float cornerRadius);
// A thick line with round ends.
Shape segment(Vec2 a, Vec2 b, float thickness);
// Any simple polygon, points in order (either winding).
Shape polygon(std::vector<Vec2> points);
// Boolean combinations.
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape inflate(Shape a, float pixels);  // grows (or shrinks, when negative) by a margin

// Paints over the picture with source-over blending; edges are antialiased over about one pixel.
class Painter {
public:
    explicit Painter(PixelImage& target) : target_(target) {}
    void fill(const Shape& s, Color c);
    // Colour from `top` at min.y to `bottom` at max.y of the shape's box.
    void fillVertical(const Shape& s, Color top, Color bottom);
    // An outline of the given thickness centred on the shape's edge.
    void stroke(const Shape& s, float thickness, Color c);
    // A soft shadow or glow: the shape blurred outward by `spread` pixels.
    void glow(const Shape& s, float spread, Color c);

private:
    void paint(const Shape& s, float margin, const std::function<float(float)>& coverage,
               const std::function<Color(Vec2)>& colorAt);
    PixelImage& target_;
};

// Source-over of a straight-alpha colour onto a straight-alpha pixel.
void blendPixel(uint8_t* dst, Color src);

}  // namespace engine::raster
