// Mesh generation for the primitives the game's art is built from.
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Builds indexed triangle meshes from a few shared pieces. Round shapes spin a profile through
// lathe and, where they have flat ends, add discs; the box is made of quads and the plane of its
// own grid. Each piece appends its vertices after those already there and offsets its indices by
// the earlier count, which is also how append joins whole meshes. Triangles wind counter-clockwise
// seen from the side their normals face. share comes last: it numbers the finished mesh and hands
// it out as const.
constexpr float kTau = 6.28318530717958647692f;

// The corners must run counter-clockwise seen from the side n points to. They are not shared with
// other faces, so each face keeps its own flat normal.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around Y from a profile of (radius, y) points, bottom to top.
Mesh lathe(const std::vector<Vec2>& profile, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Normal from the profile's slope.
        Vec2 prev = profile[static_cast<size_t>(std::max(r - 1, 0))];
        // The first and last points have one neighbour, so the clamp makes them use the slope of
        // their only segment.
        Vec2 next = profile[static_cast<size_t>(std::min(r + 1, rows - 1))];
        Vec2 t = (next - prev).normalized();
        Vec2 n2{t.y, -t.x};  // outward for a profile going up
        // The last step repeats the first position, so each ring holds segments + 1 vertices; the
        // index stride below relies on that.
        for (int s = 0; s <= segments; ++s) {
            float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            Vec2 p = profile[static_cast<size_t>(r)];
            m.vertices.push_back({{p.x * sa, p.y, p.x * ca}, Vec3{n2.x * sa, n2.y, n2.x * ca}.normalized()});
        }
    }
    const auto ring = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t i0 = r * ring + s, i1 = i0 + 1, i2 = i0 + ring, i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i1, i3, i0, i3, i2});
        }
    return m;
}

// The rim gets vertices of its own even where a side wall already has some there, because the
// normals differ and the edge should look sharp. The flag turns both the normal and the winding.
void addDisc(Mesh& m, float radius, float y, bool up, int segments) {
    auto center = static_cast<uint32_t>(m.vertices.size());
    Vec3 n = up ? Vec3::up() : Vec3::down();
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::sin(a), y, radius * std::cos(a)}, n});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = center + 1 + s, b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {center, a, b});
        else
            m.indices.insert(m.indices.end(), {center, b, a});
    }
}
}  // namespace

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Bounds b{vertices[0].position, vertices[0].position};
    for (auto& v : vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y), std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y), std::max(b.max.z, v.position.z)};
    }
    return b;
}

void Mesh::append(const Mesh& o, const Mat4& placement, Color tint) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (auto v : o.vertices) {
        v.position = placement.transformPoint(v.position);
        v.normal = placement.transformVector(v.normal).normalized();
        v.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        vertices.push_back(v);
    }
    for (uint32_t i : o.indices) indices.push_back(base + i);
}

namespace meshgen {

// Four vertices for each of six faces make 24 vertices and 36 indices.
Mesh box(Vec3 s) {
    Mesh m;
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    addQuad(m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});
    addQuad(m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {0, 0, -1});
    addQuad(m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {1, 0, 0});
    addQuad(m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-1, 0, 0});
    addQuad(m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, {0, 1, 0});
    addQuad(m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});
    return m;
}

Mesh sphere(float radius, int segments, int rings) {
    // The profile runs from pole to pole; with a single ring it would hold just the two poles and
    // enclose nothing.
    rings = std::max(rings, 2);
    std::vector<Vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = -kTau / 4 + kTau / 2 * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    Mesh m = lathe(profile, segments);
    // Around the origin the exact normal is the direction of the position, so it replaces lathe's
    // estimate from the slope.
    for (auto& v : m.vertices) v.normal = v.position.normalized();
    return m;
}

Mesh capsule(float radius, float height, int segments) {
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5, so the caps end at y
    // = -1 and 1. A height below twice the radius gives a plain sphere, taller than asked.
    float half = std::max(height / 2 - radius, 0.0f);
    std::vector<Vec2> profile;
    const int capRings = std::max(segments / 4, 2);
    for (int r = 0; r <= capRings; ++r) {
        float a = -kTau / 4 + kTau / 4 * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    // Both caps include their widest ring, one at -half and one at +half, and lathe's band between
    // those two rows is the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        float a = kTau / 4 * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    Mesh m = lathe(profile, segments);
    for (auto& v : m.vertices) {
        // Each vertex takes its normal from the centre of its own cap; on the two widest rings
        // that comes out horizontal, so caps and wall shade as one surface.
        Vec3 c{0, v.position.y > 0 ? half : -half, 0};
        v.normal = (v.position - c).normalized();
    }
    return m;
}

Mesh cylinder(float radius, float height, int segments) {
    Mesh m = lathe({{radius, -height / 2}, {radius, height / 2}}, segments);
    for (auto& v : m.vertices) v.normal = Vec3{v.position.x, 0, v.position.z}.normalized();
    addDisc(m, radius, height / 2, true, segments);
    addDisc(m, radius, -height / 2, false, segments);
    return m;
}

Mesh cone(float radius, float height, int segments) {
    // The side keeps lathe's normals, which already lean with the slope: radius 3 and height 4
    // give 0.8 outward and 0.6 up. The tip is a whole ring of vertices at one point, each with the
    // normal of its own direction.
    Mesh m = lathe({{radius, -height / 2}, {0.0f, height / 2}}, segments);
    addDisc(m, radius, -height / 2, false, segments);
    return m;
}

// A grid of (divisions + 1) squared vertices, stored row by row along x, with two triangles to
// each cell.
Mesh plane(float width, float depth, int divisions) {
    Mesh m;
    divisions = std::max(divisions, 1);
    for (int i = 0; i <= divisions; ++i)
        for (int j = 0; j <= divisions; ++j) {
            float x = -width / 2 + width * static_cast<float>(j) / static_cast<float>(divisions);
            float z = -depth / 2 + depth * static_cast<float>(i) / static_cast<float>(divisions);
            m.vertices.push_back({{x, 0, z}, {0, 1, 0}});
        }
    auto row = static_cast<uint32_t>(divisions + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(divisions); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(divisions); ++j) {
            uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

MeshRef share(Mesh m) {
    // Counting starts at 1, so 0 stays the mark of a mesh that was never shared; being atomic, it
    // gives distinct ids even to calls from several threads.
    static std::atomic<uint64_t> next{1};
    m.id = next++;
    // A shared mesh never changes again and often lives as long as the process: the room its
    // building left at the end of each array (grown by doubling, up to half of it) goes back.
    m.vertices.shrink_to_fit();
    m.indices.shrink_to_fit();
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace meshgen
}  // namespace engine
