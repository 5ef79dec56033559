// Rigid-body simulation, contact events and scene queries; the back-end behind Rigidbody and Collider.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace engine {

// Checked handle to a body: 16-bit generation in the high half, 16-bit slot in the low half.
// 0 never names a body. A destroyed body's id stays invalid forever: a slot whose generation would
// wrap is retired instead of reused, so an old id can never name a newer body.
using BodyId = uint32_t;
inline constexpr BodyId kNoBody = 0;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = ~0u;
// Layers a sphere cast sees unless told otherwise: every layer but 2.
inline constexpr uint32_t kDefaultCastLayers = ~(1u << 2);

// One collider of a body. Sizes are metres, before the body's scale is applied.
// A body's shapes may belong to different owners (a walker and the shield it carries): a shape with
// its own userData is reported under that value in events and hits, and a shape with its own layer
// pairs and is queried as if it were on that layer. Such parts are switched on and off as a whole
// by setPartsEnabled, without rebuilding the body.
struct ShapeDesc {
    // Plane: endless ground, the body's local XZ plane at center.y, solid below; the body's only
    // shape, and the body static.
    enum Kind { Box, Sphere, Capsule, Plane };
    Kind kind = Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
    float radius = 0.5f;                 // Sphere, Capsule
    float height = 2.0f;                 // Capsule: total height along local Y, caps included
    Vec3 center{};                       // offset from the body origin, body space
    Quat rotation{};                     // of the shape in body space
    uint64_t userData = 0;               // 0: the body's own
    int layer = -1;                      // -1: the body's own; else 0..31

    static ShapeDesc box(Vec3 halfExtents, Vec3 center = {});
    static ShapeDesc sphere(float radius, Vec3 center = {});
    static ShapeDesc capsule(float radius, float height, Vec3 center = {});
    static ShapeDesc plane(float heightAboveOrigin = 0);
};

// Motion type follows from mass and kinematic: kinematic -> moved only by setPose; mass > 0 ->
// dynamic; mass 0 -> static. The centre of mass is the body origin.
struct BodyDesc {
    std::vector<ShapeDesc> shapes;  // at least one; several make a compound
    float mass = 0;                 // kilograms; 0 = static (or kinematic)
    bool kinematic = false;
    bool isTrigger = false;         // overlaps are reported, nothing is pushed
    bool useGravity = true;
    int layer = 0;                  // 0..31
    uint64_t userData = 0;          // handed back in events and hits
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};            // scales every shape: boxes per axis, spheres by the largest
                                    // axis, capsules' radius by max(x, z) and height by y
};

struct BodyPose {
    Vec3 position;
    Quat rotation;
};

enum class ForceMode {
    Force,           // newtons, spread over the next step: dv = F / m * step
    Impulse,         // newton-seconds: dv = J / m
    VelocityChange,  // metres per second, mass ignored
    Acceleration,    // metres per second squared over the next step, mass ignored
};

// Contact state changes found by the latest step. Collision events need two solid colliders and at
// least one dynamic body; trigger events need a trigger volume and at least one body that is not
// static (a static volume over static scenery stays quiet).
// Collision events: a and b in the order the back-end paired them; normal points from b toward a;
// relativeVelocity is a's velocity minus b's, taken before the step for dynamic bodies.
// userA and userB are the userData of the touching shapes (a part's own, else its body's).
// Trigger events: a is the trigger volume (the lower id when both are), b the other collider.
// Two triggers overlapping do raise trigger events. Exits are not raised for a pair whose body was
// destroyed or disabled: such pairs end silently. Exit events carry no point or normal.
// A step's pairs are met in the order of their bodies' broadphase entries (the order the bodies
// were added in), whatever order the broadphase found them in, and its events follow from that.
struct ContactEvent {
    enum Type { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    Type type = CollisionEnter;
    BodyId a = kNoBody, b = kNoBody;
    uint64_t userA = 0, userB = 0;
    Vec3 point;             // world space, metres
    Vec3 normal;            // unit, world space
    Vec3 relativeVelocity;  // metres per second
};

struct RayHit {
    BodyId body = kNoBody;
    uint64_t userData = 0;  // of the shape hit (a part's own, else its body's)
    Vec3 point;      // world space
    Vec3 normal;     // surface normal at the hit, unit
    float distance = 0;  // metres from the origin (for a sphere cast: how far its centre travelled)
};

// One simulation space. Ids from one world mean nothing to another. Not thread-safe.
// Calls taking an id throw std::invalid_argument for an id that is 0, stale or from nowhere;
// destroyBody is the exception and ignores such ids, so destroying twice is harmless.
class PhysicsWorld {
public:
    // When the broadphase looks for new pairs: once per step over the whole world (cheaper when
    // many bodies move every step), or for each body as it moves (Bullet's own default).
    enum class PairSearch { OncePerStep, AsBodiesMove };
    // When a kinematic body moved by setPose gets its broadphase bounds and the velocity its move
    // gives it: only where something can meet it (a query passing near, or in a step a body that
    // pairs with it; a crowd far from everything then costs nothing but its moves), or at every
    // move and step as Bullet does. Hits, overlaps, contacts and velocities are the same either way.
    enum class CrowdBounds { WhereMet, EveryMove };
    explicit PhysicsWorld(PairSearch search = PairSearch::OncePerStep, CrowdBounds bounds = CrowdBounds::WhereMet);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId createBody(const BodyDesc& desc);
    void destroyBody(BodyId id);
    bool isValid(BodyId id) const;
    size_t bodyCount() const;
    // Visits every live body (enabled or not), in slot order. Do not create or destroy inside fn.
    void forEachBody(const std::function<void(BodyId)>& fn) const;

    // Teleports dynamic and static bodies (keeping their velocity); a kinematic body is swept there
    // during the next step, so it pushes what lies in its way and reports the velocity it moved at.
    // Queries see the new pose at once. Moving a static body does not wake bodies asleep on it.
    // Poses read back are the simulated ones, without interpolation.
    void setPose(BodyId id, Vec3 position, const Quat& rotation);
    // A hint for a caller about to set the poses of many bodies in turn: asks the memory for the
    // body a few calls ahead (`near`: its shape and broadphase entry too, which needs the body in
    // cache already). Changes nothing; an id that names no live body is ignored.
    void prefetchPose(BodyId id, bool near) const;
    BodyPose getPose(BodyId id) const;
    // The following rebuild the body in the simulation: call them on change, not every frame.
    void setScale(BodyId id, Vec3 scale);
    void setLayer(BodyId id, int layer);
    void setMass(BodyId id, float kilograms);
    void setKinematic(BodyId id, bool kinematic);
    void setTrigger(BodyId id, bool isTrigger);
    // A disabled body leaves the simulation and every query until enabled again.
    void setEnabled(BodyId id, bool enabled);
    // The shapes whose userData is `owner` stop (or start again) touching anything and being seen
    // by queries; their contacts end without exit events, as a disabled body's do.
    void setPartsEnabled(BodyId id, uint64_t owner, bool enabled);

    Vec3 scale(BodyId id) const;
    int layer(BodyId id) const;
    float mass(BodyId id) const;
    bool isKinematic(BodyId id) const;
    bool isTrigger(BodyId id) const;
    bool isEnabled(BodyId id) const;
    bool isDynamic(BodyId id) const;  // mass > 0 and not kinematic
    const std::vector<ShapeDesc>& shapes(BodyId id) const;  // as given, before scale
    uint64_t userData(BodyId id) const;
    void setUserData(BodyId id, uint64_t userData);

    // Velocities are world space: metres per second and radians per second. Setting them only
    // affects dynamic bodies; a kinematic body's velocity comes from its last move.
    Vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, Vec3 metresPerSecond);
    Vec3 angularVelocity(BodyId id) const;
    void setAngularVelocity(BodyId id, Vec3 radiansPerSecond);
    bool usesGravity(BodyId id) const;
    void setUseGravity(BodyId id, bool useGravity);
    // Queued and applied at the start of the next step; ignored by bodies that are not dynamic.
    void addForce(BodyId id, Vec3 amount, ForceMode mode = ForceMode::Force);

    Vec3 gravity() const;
    void setGravity(Vec3 metresPerSecondSquared);

    // By default every layer collides with every layer. Also filters contact events.
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Advances exactly one step of dt seconds (dt > 0). Events from the previous step are dropped.
    void step(float dt);
    const std::vector<ContactEvent>& events() const;
    // Body pairs whose bounds the broadphase last found overlapping and the layer filter let through
    // (each may or may not touch): what the narrowphase pays for. For tests and benchmarks.
    size_t broadphasePairCount() const;

    // Queries see enabled bodies on layers in layerMask (bit i = layer i). A zero direction or a
    // non-positive distance finds nothing. Trigger volumes are skipped unless hitTriggers.
    std::optional<RayHit> rayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                  bool hitTriggers = false) const;
    // Nearest hit per body (per owner of its parts, for a body with parts of other owners), nearest first.
    std::vector<RayHit> rayCastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                   bool hitTriggers = false) const;
    // Sweeps a sphere (radius > 0 metres, else std::invalid_argument); bodies that already overlap
    // it at the origin are not reported.
    std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     uint32_t layerMask = kDefaultCastLayers,
                                     bool hitTriggers = false) const;
    // Bodies overlapping the sphere (radius > 0 metres), each once, in no particular order.
    std::vector<BodyId> overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                      bool hitTriggers = false) const;
    // The same, by owner: the userData of every overlapping shape, each value once.
    std::vector<uint64_t> overlapSphereOwners(Vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers = false) const;

    struct Impl;  // the Bullet side, in bullet_world.hpp; named here only for the back-end's own files

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
