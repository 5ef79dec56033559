// Small tools the art is built with: placed and tinted primitives, meshes shared by key (so every
// copy of a part batches into one draw call), parts as child objects, and seeded noise.
#pragma once

#include <functional>
#include <string>

#include "engine/math/mat4.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game::art {

using engine::Color;
using engine::Mesh;
using engine::MeshRef;
using engine::Vec3;

// A copy of `m` moved, turned (Euler degrees) and scaled, with its vertex colours multiplied by tint.
Mesh placed(const Mesh& m, Vec3 offset, Vec3 euler = {}, Vec3 scale = {1, 1, 1}, Color tint = {1, 1, 1, 1});
// Appends `m` placed as above.
void add(Mesh& into, const Mesh& m, Vec3 offset, Vec3 euler = {}, Vec3 scale = {1, 1, 1}, Color tint = {1, 1, 1, 1});
// Recolours every vertex.
Mesh painted(Mesh m, Color c);
// Adds the back side of a sheet: the same triangles turned around, normals reversed, coloured `back`.
Mesh doubleSided(Mesh m, Color back);

// The mesh built once for `key` and shared from then on.
MeshRef shared(const std::string& key, const std::function<Mesh()>& build);

// Surface kinds a renderer draws with.
enum class Surface { Lit, Glow, Ghost, GlowGhost };  // Ghost: see-through; Glow: unlit, self-lit
engine::MeshRenderer& show(engine::GameObject& obj, MeshRef mesh, Color color, Surface surface = Surface::Lit);
// The material a surface kind draws `color` with, and whether it casts a shadow.
engine::Material surfaceMaterial(Color color, Surface surface);
bool castsShadow(Surface surface);

// A child object placed in its parent (metres, Euler degrees).
engine::GameObject& part(engine::GameObject& parent, std::string name, Vec3 localPosition, Vec3 localEuler = {});

// Seeded value noise in [0, 1] and a hash in [0, 1), the same on every run.
float hash01(int x, int y, int seed = 0);
float noise2(float x, float y, int seed = 0);

// A rock: a sphere with its vertices pushed in and out by the seed, flat on the bottom.
Mesh rock(float radius, int seed);
// A tapered box (a block narrower at the top): stones, merlons, grave markers.
Mesh taperedBox(Vec3 bottomSize, float topScale);

}  // namespace game::art
