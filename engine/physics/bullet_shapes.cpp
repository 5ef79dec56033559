// Builds Bullet collision shapes from collider descriptions, applying the body's scale.
#include "engine/physics/bullet_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Turns a list of collider descriptions into Bullet shapes, refusing bad input with
// std::invalid_argument that names the caller's context. buildBulletShape checks the list and the
// scale first, then makes one part per description through makePart. A lone simple collider or a
// plane is used directly; otherwise the parts become children of a compound. The result's parts
// own the shapes, while top only points at one of them.
bool positive(float v) { return std::isfinite(v) && v > 0; }

[[noreturn]] void fail(const char* context, size_t index, const std::string& what) {
    throw std::invalid_argument(std::string(context) + ": shapes[" + std::to_string(index) + "] " + what);
}

std::unique_ptr<btCollisionShape> makeBox(const ShapeDesc& s, Vec3 k, const char* context, size_t i) {
    const Vec3 h = scale(s.halfExtents, k);
    if (!positive(h.x) || !positive(h.y) || !positive(h.z))
        fail(context, i, "box half extents must be positive metres; got (" + std::to_string(h.x) + ", " +
                             std::to_string(h.y) + ", " + std::to_string(h.z) + ") after scale");
    // Bullet keeps the margin inside the box and shrinks it for thin boxes itself.
    return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
}

std::unique_ptr<btCollisionShape> makeSphere(const ShapeDesc& s, Vec3 k, const char* context, size_t i) {
    // A sphere cannot stretch unevenly, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    const float r = s.radius * std::max({k.x, k.y, k.z});
    if (!positive(r)) fail(context, i, "sphere radius must be positive metres; got " + std::to_string(r));
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> makeCapsule(const ShapeDesc& s, Vec3 k, const char* context, size_t i) {
    const float r = s.radius * std::max(k.x, k.z);
    // The described height includes both caps, but btCapsuleShape wants only the straight section
    // between them: height 2 with radius 0.5 passes 1.
    const float total = s.height * k.y;
    if (!positive(r)) fail(context, i, "capsule radius must be positive metres; got " + std::to_string(r));
    if (!std::isfinite(total) || total < 0)
        fail(context, i, "capsule height must be >= 0 metres; got " + std::to_string(total));
    // A capsule shorter than its two caps is a sphere.
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, total - 2 * r));
}

std::unique_ptr<btCollisionShape> makePlane(const ShapeDesc& s, Vec3 k, const char* context, size_t i) {
    // Only the centre's height counts, and it may be negative; the normal is fixed at +Y, so any
    // rotation is ignored.
    const float height = s.center.y * k.y;
    if (!std::isfinite(height)) fail(context, i, "plane height must be a finite number of metres");
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), height);
}

std::unique_ptr<btCollisionShape> makePart(const ShapeDesc& s, Vec3 k, const char* context, size_t i) {
    switch (s.kind) {
        case ShapeDesc::Box: return makeBox(s, k, context, i);
        case ShapeDesc::Sphere: return makeSphere(s, k, context, i);
        case ShapeDesc::Capsule: return makeCapsule(s, k, context, i);
        case ShapeDesc::Plane: return makePlane(s, k, context, i);
    }
    // Reached only when kind holds a value outside the cases above; fail never returns, so no
    // shape is needed here.
    fail(context, i, "has an unknown kind; use ShapeDesc::Box, Sphere or Capsule");
}

}  // namespace

void validateScale(Vec3 k, const char* context) {
    if (!positive(k.x) || !positive(k.y) || !positive(k.z))
        throw std::invalid_argument(std::string(context) + ": scale must be positive on every axis; got (" +
                                    std::to_string(k.x) + ", " + std::to_string(k.y) + ", " +
                                    std::to_string(k.z) + ")");
}

BulletShape buildBulletShape(const std::vector<ShapeDesc>& shapes, Vec3 k, const char* context) {
    if (shapes.empty())
        throw std::invalid_argument(std::string(context) +
                                    ": a body needs at least one collider; add a ShapeDesc to shapes");
    validateScale(k, context);
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i].kind == ShapeDesc::Plane && shapes.size() > 1)
            fail(context, i, "is a plane among other shapes; a plane must be its body's only shape");
    BulletShape out;
    // The extra slot is for the compound, which is stored after its children.
    out.parts.reserve(shapes.size() + 1);
    for (size_t i = 0; i < shapes.size(); ++i) out.parts.push_back(makePart(shapes[i], k, context, i));
    // userData or a layer of 0 or more also forces a compound, so that even a lone collider is a
    // child with an index.
    const bool plain = shapes[0].center == Vec3{} && shapes[0].rotation == Quat{} && shapes[0].userData == 0 &&
                       shapes[0].layer < 0;
    if (shapes.size() == 1 && (plain || shapes[0].kind == ShapeDesc::Plane)) {
        out.top = out.parts.back().get();
        return out;
    }

    // Few children: a linear scan beats the compound's internal tree.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(shapes.size()));
    // Child i comes from shapes[i] and parts[i], so the compound must not enter parts before this
    // loop ends.
    for (size_t i = 0; i < shapes.size(); ++i) {
        // The scale moves the centre along the body's axes, whereas the part's size was scaled
        // along its own, before the turn.
        const Vec3 c = scale(shapes[i].center, k);
        const Quat& q = shapes[i].rotation;
        // Narrowing from double can disturb the unit length, hence the normalising.
        const btQuaternion turn = q == Quat{} ? btQuaternion::getIdentity() : btQuaternion(static_cast<btScalar>(q.x), static_cast<btScalar>(q.y),
                                                                              static_cast<btScalar>(q.z), static_cast<btScalar>(q.w)).normalized();
        btTransform local(turn, btVector3(c.x, c.y, c.z));
        // Bullet keeps a bare pointer to the child and does not delete it; parts must outlive the
        // compound's use.
        compound->addChildShape(local, out.parts[i].get());
    }
    // Taken before the move, which leaves compound null.
    out.top = compound.get();
    out.parts.push_back(std::move(compound));
    return out;
}

}  // namespace engine
