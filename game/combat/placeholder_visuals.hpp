// Stand-in looks of the combat objects, built from plain meshes until the real art replaces them.
// Appearance only: no colliders or behaviour are added here.
#pragma once

#include "engine/math/vec.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace engine {
class GameObject;
}

namespace game::combat::placeholder {

// Bones as separate child objects of `root` (feet at the root's origin, about 1.8 m tall, facing +Z),
// so a dead skeleton can fall apart into them.
void skeleton(engine::GameObject& root, SkeletonNames kind, engine::Color tint);

// Single meshes on `obj` itself.
void glow(engine::GameObject& obj, float radius, engine::Color color);         // bullets, sparks, bursts
void trail(engine::GameObject& obj, float length, engine::Color color);        // a streak behind a bullet
void arrow(engine::GameObject& obj);
void boxShield(engine::GameObject& obj, engine::Vec3 size);
void sphereShield(engine::GameObject& obj, float radius);

}  // namespace game::combat::placeholder
