// Private to engine/physics: turns collider descriptions into Bullet shapes. Include only from .cpp files.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.hpp"

namespace engine {

// The Bullet shapes of one body. A single collider centred on the body is used as it is (the cheap
// case for the many capsules of a crowd); anything else becomes a compound of its parts.
struct BulletShape {
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // the compound, when there is one, is last
    btCollisionShape* top = nullptr;  // parts.back(), kept here so a body's bounds reach it in one read
    btCollisionShape* root() const { return top; }
};

// Throws std::invalid_argument naming `context` and the offending collider when a size or the
// scale is not a positive finite number, or when there are no colliders.
BulletShape buildBulletShape(const std::vector<ShapeDesc>& shapes, Vec3 scale, const char* context);
void validateScale(Vec3 scale, const char* context);

}  // namespace engine
