// Mesh helpers for the game's art.
#include "game/art/mesh_kit.hpp"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/render_components.hpp"

namespace game::art {

// Composes coloured meshes from primitives and hangs them on scene objects. Shapes are built as
// plain values, by nesting calls or appending into one mesh; shared then keeps a finished mesh
// under its key, part makes a child object to carry it, and show gives that object a renderer. The
// noise comes from integer hashing alone, and rock takes its bumps and shading from it. The cache
// in shared is the only state kept between calls.
Mesh placed(const Mesh& m, Vec3 offset, Vec3 euler, Vec3 scale, Color tint) {
    Mesh out;
    out.append(m, engine::Mat4::trs(offset, engine::Quat::euler(euler), scale), tint);
    return out;
}

void add(Mesh& into, const Mesh& m, Vec3 offset, Vec3 euler, Vec3 scale, Color tint) {
    into.append(m, engine::Mat4::trs(offset, engine::Quat::euler(euler), scale), tint);
}

// Overwrites colours instead of multiplying them, so shading baked into the vertices, such as
// rock's, is lost.
Mesh painted(Mesh m, Color c) {
    for (auto& v : m.vertices) v.color = c;
    return m;
}

Mesh doubleSided(Mesh m, Color back) {
    // Both counts are taken before the arrays grow; a loop bounded by the live vertex count would
    // never end.
    const auto n = static_cast<uint32_t>(m.vertices.size());
    const size_t tris = m.indices.size();
    for (uint32_t i = 0; i < n; ++i) {
        engine::Vertex v = m.vertices[i];
        v.normal = -v.normal;
        v.color = back;
        m.vertices.push_back(v);
    }
    // Swapping the last two corners turns the face around: in a four-vertex sheet, triangle 0,1,2
    // gains the back 4,6,5.
    for (size_t i = 0; i + 2 < tris; i += 3)
        m.indices.insert(m.indices.end(), {m.indices[i] + n, m.indices[i + 2] + n, m.indices[i + 1] + n});
    return m;
}

// Only the key is compared, so whatever changes the built mesh must be part of it; on a repeated
// key `build` is not run.
MeshRef shared(const std::string& key, const std::function<Mesh()>& build) {
    static std::map<std::string, MeshRef> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = engine::meshgen::share(build());
}

engine::Material surfaceMaterial(Color color, Surface surface) {
    engine::Material m;
    m.color = color;
    m.unlit = surface == Surface::Glow || surface == Surface::GlowGhost;
    // The flag leaves the opacity alone: that stays the alpha of the `color` passed in.
    m.transparent = surface == Surface::Ghost || surface == Surface::GlowGhost;
    return m;
}

bool castsShadow(Surface surface) { return surface == Surface::Lit; }

engine::MeshRenderer& show(engine::GameObject& obj, MeshRef mesh, Color color, Surface surface) {
    auto* r = obj.addComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = surfaceMaterial(color, surface);
    r->castShadows = castsShadow(surface);
    return *r;
}

engine::GameObject& part(engine::GameObject& parent, std::string name, Vec3 localPosition, Vec3 localEuler) {
    engine::GameObject* o = parent.world().createObject(std::move(name), &parent.transform());
    o->transform().setLocalPosition(localPosition);
    o->transform().setLocalEulerAngles(localEuler);
    return *o;
}

float hash01(int x, int y, int seed) {
    // Unsigned arithmetic lets negative coordinates and large products wrap, where signed overflow
    // would be undefined. All-zero input hashes to exactly 0.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the largest result stays just below 1.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

float noise2(float x, float y, int seed) {
    // Floor, not truncation, keeps the fraction in range below zero: -0.3 gives cell -1 and
    // fraction 0.7.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Flattens the slope at cell borders so neighbouring cells join without a crease; 0.25 becomes
    // about 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

Mesh rock(float radius, int seed) {
    Mesh m = engine::meshgen::sphere(radius, 9, 6);
    // Vertices that share a place move together, so the surface stays closed.
    for (auto& v : m.vertices) {
        Vec3 p = v.position;
        // Rounding to hundredths gives copies of a seam vertex the same hash despite tiny float
        // differences.
        const int qx = static_cast<int>(std::lround(p.x * 100)), qy = static_cast<int>(std::lround(p.y * 100));
        const int qz = static_cast<int>(std::lround(p.z * 100));
        float k = 0.72f + 0.5f * hash01(qx * 7 + qz, qy * 13 - qz, seed);
        p = p * k;
        // Clamped after the push, then lifted by the same amount: for radius 1 the base is cut at
        // -0.25 and ends at y = 0.
        if (p.y < -radius * 0.25f) p.y = -radius * 0.25f;  // flat where it sits
        v.position = {p.x, p.y + radius * 0.25f, p.z};
        const float shade = 0.82f + 0.18f * hash01(qx, qz, seed + 5);
        v.color = {shade, shade, shade, 1};
    }
    // Faceted look: every triangle gets its own flat normal.
    Mesh flat;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        engine::Vertex a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        Vec3 n = engine::cross(b.position - a.position, c.position - a.position).normalized();
        // The engine's winding is clockwise in its left-handed frame: flip so the normal points out.
        if (engine::dot(n, a.position - Vec3{0, radius * 0.25f, 0}) < 0) n = -n;
        auto base = static_cast<uint32_t>(flat.vertices.size());
        // Corners are copied per triangle because a shared vertex could hold only one normal.
        for (engine::Vertex v : {a, b, c}) {
            v.normal = n;
            flat.vertices.push_back(v);
        }
        flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
    }
    return flat;
}

Mesh taperedBox(Vec3 s, float top) {
    Mesh m = engine::meshgen::box(s);
    // Relies on the box being centred on its origin, so positive y means the top corners. With
    // `top` 0.6 those shrink to 60% in x and z, and a side normal (1, 0, 0) tilts to about (0.98,
    // 0.20, 0).
    for (auto& v : m.vertices)
        if (v.position.y > 0) {
            v.position.x *= top;
            v.position.z *= top;
        }
    // Side normals lean outward-up with the taper.
    for (auto& v : m.vertices)
        if (std::fabs(v.normal.y) < 0.5f) v.normal = (v.normal + Vec3{0, (1 - top) * 0.5f, 0}).normalized();
    return m;
}

}  // namespace game::art
