// Fill, slice and aspect geometry for user-interface images.
#include "engine/render/image_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace engine::ui_geometry {

namespace {
// Turns a screen rect and a texture box into a plain list of triangles, three vertices each with
// no indices. Simple and straight fills go through quad, radial fills through a fan around the
// centre, and both take texture coordinates from uvAt against the full rect, so a partial fill
// crops the picture instead of squeezing it. Nine-slicing works out its own coordinates from the
// sprite's borders. The functions keep no state, and empty pieces are left out rather than emitted
// with zero area.
void quad(std::vector<Vertex>& out, const Rect& full, const UvBox& uv, float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return;
    Vec2 a{x0, y0}, b{x1, y0}, c{x1, y1}, d{x0, y1};
    for (Vec2 p : {a, b, c, a, c, d}) out.push_back({p, uvAt(full, uv, p)});
}

// Where the ray from the rect's centre at `degrees` (counter-clockwise from +x) leaves the rect.
Vec2 edgePoint(const Rect& r, float degrees) {
    const float a = degrees * mathf::kDeg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    const float hw = r.width / 2, hh = r.height / 2;
    // The nearer of the two sides hit wins. The start value never survives, as sine and cosine
    // cannot both be near zero. In a 200x100 rect at 45 degrees the sides are 141 and 70.7 away,
    // so the ray leaves through the top, 50 right of the centre.
    float t = 1e30f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    Vec2 c = r.center();
    return {c.x + dx * t, c.y + dy * t};
}

float startAngle(int origin) {
    switch (origin) {
        case 1: return 0;     // right
        case 2: return 90;    // top
        case 3: return 180;   // left
        default: return 270;  // bottom
    }
}

// Triangles wind the way the sweep turns, so a clockwise fill gives clockwise triangles, unlike
// quad's.
std::vector<Vertex> radial(const Rect& r, const UvBox& uv, int origin, bool clockwise, float amount) {
    const float sweep = amount * 360.0f;
    const float start = startAngle(origin);
    const float dir = clockwise ? -1.0f : 1.0f;
    // Offsets along the sweep at which the boundary turns a corner, so every fan triangle has a straight
    // outer edge.
    std::vector<float> offsets{0};
    // For a 200x100 rect this is 26.6 degrees, which puts the corners at 26.6, 153.4, 206.6 and
    // 333.4. A clockwise quarter from the bottom (270) passes only the one at 206.6, at offset
    // 63.4, so the fan has two triangles: 0 to 63.4 and 63.4 to 90.
    const float cornerAngle = std::atan2(r.height, r.width) * mathf::kRad2Deg;
    for (float corner : {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle}) {
        float off = mathf::wrapDegrees((corner - start) * dir);
        if (off > 0 && off < sweep) offsets.push_back(off);
    }
    // The corners were visited in a fixed order, not in sweep order, and the fan joins
    // neighbouring offsets.
    std::sort(offsets.begin(), offsets.end());
    offsets.push_back(sweep);
    std::vector<Vertex> out;
    const Vec2 c = r.center();
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        Vec2 p0 = edgePoint(r, start + dir * offsets[i]);
        Vec2 p1 = edgePoint(r, start + dir * offsets[i + 1]);
        for (Vec2 p : {c, p0, p1}) out.push_back({p, uvAt(r, uv, p)});
    }
    return out;
}
}  // namespace

// Screen y runs up while v runs down the page, so the rect's bottom edge gets uv.max.y. A rect
// without width or height maps to the box's left or bottom edge instead of dividing by zero.
Vec2 uvAt(const Rect& r, const UvBox& uv, Vec2 p) {
    const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
    const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return {uv.min.x + (uv.max.x - uv.min.x) * fx, uv.max.y - (uv.max.y - uv.min.y) * fy};
}

std::vector<Vertex> simple(const Rect& r, const UvBox& uv) {
    std::vector<Vertex> out;
    quad(out, r, uv, r.x, r.y, r.x + r.width, r.y + r.height);
    return out;
}

std::vector<Vertex> filled(const Rect& r, const UvBox& uv, Image::FillMethod method, int origin, bool clockwise,
                           float amount) {
    amount = mathf::clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return {};
    // A full radial fill also ends here, as two triangles instead of a fan.
    if (amount >= 1) return simple(r, uv);
    std::vector<Vertex> out;
    switch (method) {
        case Image::FillMethod::Horizontal: {
            // With width 200 and amount 0.25, w is 50: origin 1 shows x from 150 to 200 of the
            // rect, any other origin 0 to 50.
            const float w = r.width * amount;
            if (origin == 1)
                quad(out, r, uv, r.x + r.width - w, r.y, r.x + r.width, r.y + r.height);
            else
                quad(out, r, uv, r.x, r.y, r.x + w, r.y + r.height);
            return out;
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * amount;
            if (origin == 1)
                quad(out, r, uv, r.x, r.y + r.height - h, r.x + r.width, r.y + r.height);
            else
                quad(out, r, uv, r.x, r.y, r.x + r.width, r.y + h);
            return out;
        }
        case Image::FillMethod::Radial360:
            return radial(r, uv, origin, clockwise, amount);
    }
    return out;
}

std::vector<Vertex> sliced(const Rect& r, const Sprite& s, float pixelsPerUnit, float pageSize) {
    float left = s.border.left * pixelsPerUnit, right = s.border.right * pixelsPerUnit;
    float bottom = s.border.bottom * pixelsPerUnit, top = s.border.top * pixelsPerUnit;
    // Each axis shrinks on its own, keeping the ratio of its two borders: 30 and 30 in a width of
    // 40 give k = 2/3, so 20 each and no middle column. The texture borders below stay whole, so
    // corners are squeezed, not cropped.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k, right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k, top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    const float inv = 1.0f / pageSize;
    const float us[4] = {s.uvMin.x, s.uvMin.x + s.border.left * inv, s.uvMax.x - s.border.right * inv, s.uvMax.x};
    // v runs down the page: the bottom row of the screen rect takes the sprite's bottom (uvMax.y).
    const float vs[4] = {s.uvMax.y, s.uvMax.y - s.border.bottom * inv, s.uvMin.y + s.border.top * inv, s.uvMin.y};
    std::vector<Vertex> out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Vertex a{{xs[i], ys[j]}, {us[i], vs[j]}}, b{{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}};
            Vertex c{{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}}, d{{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}};
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    return out;
}

// Tries the full width first and falls back to the full height: aspect 1 in 200x100 would need a
// height of 200, so it becomes 100x100, moved 50 to the right. An aspect or rect that is not
// positive returns the rect unchanged.
Rect fitAspect(const Rect& r, float aspect) {
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = h * aspect;
    }
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

// Taking the absolute value of each cross product makes winding irrelevant; overlapping triangles
// count twice.
float area(const std::vector<Vertex>& t) {
    float sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec2 a = t[i].position, b = t[i + 1].position, c = t[i + 2].position;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

}  // namespace engine::ui_geometry
