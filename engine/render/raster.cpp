// Signed-distance shapes and the painter that turns their coverage into pixels.
#include "engine/render/raster.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::raster {

namespace {
// Builds shapes as distance functions with bounding boxes and paints them into a picture.
// Combining shapes nests their distance functions, which are evaluated for each pixel at painting
// time. The Painter's methods differ in how they turn distance into coverage and position into
// colour; paint() runs both over the shape's clipped box, and blendPixel lays the result over what
// is there. A box must therefore enclose its shape, or the paint is cut off at its sides.
float dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 vmin(Vec2 a, Vec2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vec2 vmax(Vec2 a, Vec2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Shape circle(Vec2 c, float r) {
    return {[c, r](Vec2 p) { return (p - c).length() - r; }, c - Vec2{r, r}, c + Vec2{r, r}};
}

Shape ring(Vec2 c, float r, float t) {
    // The band is centred on the circle: r = 10 and t = 4 cover distances 8 to 12 from the centre.
    // The box leaves another t / 2 of room.
    return {[c, r, t](Vec2 p) { return std::fabs((p - c).length() - r) - t / 2; }, c - Vec2{r + t, r + t},
            c + Vec2{r + t, r + t}};
}

Shape roundRect(Vec2 mn, Vec2 mx, float radius) {
    Vec2 c = (mn + mx) * 0.5f;
    Vec2 half = (mx - mn) * 0.5f;
    // A radius beyond half the shorter side is cut to it, so a 20 by 10 box with radius 8 gets 5
    // and ends in half circles.
    radius = std::min({radius, half.x, half.y});
    return {[c, half, radius](Vec2 p) {
                // Measures from the inner corner point where the rounding is centred, folding all
                // four corners into one by symmetry. Past it on both axes the distance is to a
                // circle; elsewhere the nearer side decides.
                Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
                Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return outside.length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            mn, mx};
}

Shape segment(Vec2 a, Vec2 b, float thickness) {
    float r = thickness / 2;
    return {[a, b, r](Vec2 p) {
                Vec2 pa = p - a, ba = b - a;
                float len2 = dot2(ba, ba);
                // Position of the nearest point along the line, held to its ends, which makes them
                // round. When a equals b, h is 0 and the shape is a disc.
                float h = len2 > 0 ? clamp01(dot2(pa, ba) / len2) : 0;
                return (pa - ba * h).length() - r;
            },
            vmin(a, b) - Vec2{r, r}, vmax(a, b) + Vec2{r, r}};
}

Shape polygon(std::vector<Vec2> pts) {
    Vec2 mn = pts.empty() ? Vec2{} : pts[0], mx = mn;
    for (Vec2 p : pts) mn = vmin(mn, p), mx = vmax(mx, p);
    // Shared, so that copying the shape's function does not copy the points.
    auto shared = std::make_shared<const std::vector<Vec2>>(std::move(pts));
    return {[shared](Vec2 p) {
                const auto& v = *shared;
                // Fewer than three points enclose nothing; the huge distance gives zero coverage.
                if (v.size() < 3) return 1e9f;
                // `d` stays squared through the loop, leaving a single square root for the end.
                float d = dot2(p - v[0], p - v[0]);
                bool inside = false;
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    Vec2 e = v[j] - v[i], w = p - v[i];
                    float h = clamp01(dot2(w, e) / dot2(e, e));
                    Vec2 b = w - e * h;
                    d = std::min(d, dot2(b, b));
                    // Even-odd crossing test for the sign.
                    if ((v[i].y > p.y) != (v[j].y > p.y) &&
                        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                        inside = !inside;
                }
                return (inside ? -1.0f : 1.0f) * std::sqrt(d);
            },
            mn, mx};
}

Shape unite(Shape a, Shape b) {
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::min(da(p), db(p)); }, vmin(a.min, b.min),
            vmax(a.max, b.max)};
}

Shape subtract(Shape a, Shape b) {
    // Negating b's distance swaps its inside and outside. What remains lies within `a`, so a's box
    // still holds it.
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), -db(p)); }, a.min, a.max};
}

Shape intersect(Shape a, Shape b) {
    // For boxes far apart, min ends up beyond max and paint()'s loops do not run.
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), db(p)); }, vmax(a.min, b.min),
            vmin(a.max, b.max)};
}

Shape inflate(Shape a, float px) {
    return {[da = a.distance, px](Vec2 p) { return da(p) - px; }, a.min - Vec2{px, px}, a.max + Vec2{px, px}};
}

void blendPixel(uint8_t* dst, Color s) {
    float da = dst[3] / 255.0f;
    float sa = clamp01(s.a);
    float oa = sa + da * (1 - sa);
    // Avoids dividing by zero when both source and destination are fully transparent.
    if (oa <= 0) {
        dst[0] = dst[1] = dst[2] = dst[3] = 0;
        return;
    }
    const float src[3] = {s.r, s.g, s.b};
    for (int i = 0; i < 3; ++i) {
        float d = dst[i] / 255.0f;
        // Colours are weighted by alpha, then divided by the resulting alpha to be straight again.
        // White at alpha 0.5 over opaque black gives oa = 1 and o = 0.5, stored as 128.
        float o = (src[i] * sa + d * da * (1 - sa)) / oa;
        dst[i] = static_cast<uint8_t>(clamp01(o) * 255.0f + 0.5f);
    }
    dst[3] = static_cast<uint8_t>(clamp01(oa) * 255.0f + 0.5f);
}

void Painter::paint(const Shape& s, float margin, const std::function<float(float)>& coverage,
                    const std::function<Color(Vec2)>& colorAt) {
    int x0 = std::max(0, static_cast<int>(std::floor(s.min.x - margin)));
    int y0 = std::max(0, static_cast<int>(std::floor(s.min.y - margin)));
    int x1 = std::min(target_.width - 1, static_cast<int>(std::ceil(s.max.x + margin)));
    int y1 = std::min(target_.height - 1, static_cast<int>(std::ceil(s.max.y + margin)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is sampled at the pixel's centre, hence the half.
            Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float cov = coverage(s.distance(p));
            if (cov <= 0) continue;
            Color c = colorAt(p);
            c.a *= cov;
            blendPixel(target_.at(x, y), c);
        }
}

void Painter::fill(const Shape& s, Color c) {
    // Coverage falls from 1 at half a pixel inside to 0 at half a pixel outside, with 0.5 on the
    // edge; the margin of 1 takes in that outer fringe.
    paint(s, 1, [](float d) { return clamp01(0.5f - d); }, [c](Vec2) { return c; });
}

void Painter::fillVertical(const Shape& s, Color top, Color bottom) {
    // The minimum height keeps the division below defined for a flat box.
    float y0 = s.min.y, h = std::max(s.max.y - s.min.y, 1e-3f);
    paint(s, 1, [](float d) { return clamp01(0.5f - d); }, [=](Vec2 p) {
        float t = clamp01((p.y - y0) / h);
        return Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                     top.a + (bottom.a - top.a) * t};
    });
}

void Painter::stroke(const Shape& s, float thickness, Color c) {
    float half = thickness / 2;
    // With thickness 4, coverage is full up to 1.5 pixels either side of the edge and gone at 2.5,
    // within the margin of 3.
    paint(s, half + 1, [half](float d) { return clamp01(0.5f - (std::fabs(d) - half)); }, [c](Vec2) { return c; });
}

void Painter::glow(const Shape& s, float spread, Color c) {
    spread = std::max(spread, 1.0f);
    paint(s, spread + 1, [spread](float d) {
        if (d <= 0) return 1.0f;
        // Squaring makes the falloff steep near the shape and faint far out: with spread 10, a
        // pixel 5 away gets 0.25.
        float t = clamp01(1 - d / spread);
        return t * t;
    }, [c](Vec2) { return c; });
}

}  // namespace engine::raster
