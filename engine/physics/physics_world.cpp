// PhysicsWorld: body lifetime, body state and the fixed step, over Bullet.
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet_world.hpp"

namespace engine {

ShapeDesc ShapeDesc::box(Vec3 halfExtents, Vec3 center) {
    ShapeDesc s;
    s.kind = Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
}

ShapeDesc ShapeDesc::sphere(float radius, Vec3 center) {
    ShapeDesc s;
    s.kind = Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

ShapeDesc ShapeDesc::capsule(float radius, float height, Vec3 center) {
    ShapeDesc s;
    s.kind = Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}

ShapeDesc ShapeDesc::plane(float heightAboveOrigin) {
    ShapeDesc s;
    s.kind = Plane;
    s.center = {0, heightAboveOrigin, 0};
    return s;
}

namespace {

void checkLayer(int layer, const char* caller) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::invalid_argument(std::string(caller) + ": layer must be 0..31; got " + std::to_string(layer));
}

void checkMass(float kilograms, const char* caller) {
    if (!std::isfinite(kilograms) || kilograms < 0)
        throw std::invalid_argument(std::string(caller) +
                                    ": mass must be >= 0 kilograms (0 makes the body static); got " +
                                    std::to_string(kilograms));
}

}  // namespace

PhysicsWorld::PhysicsWorld(PairSearch search, CrowdBounds bounds) : impl_(std::make_unique<Impl>(search, bounds)) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    static constexpr const char* kCaller = "PhysicsWorld::createBody";
    checkLayer(desc.layer, kCaller);
    checkMass(desc.mass, kCaller);
    for (size_t i = 0; i < desc.shapes.size(); ++i) {
        const ShapeDesc& d = desc.shapes[i];
        if (d.layer < -1 || d.layer >= kLayerCount)
            throw std::invalid_argument(std::string(kCaller) + ": shapes[" + std::to_string(i) +
                                        "].layer must be -1 (the body's) or 0..31; got " + std::to_string(d.layer));
        if (d.kind == ShapeDesc::Plane && (desc.mass > 0 || desc.kinematic))
            throw std::invalid_argument(std::string(kCaller) + ": shapes[" + std::to_string(i) +
                                        "] is a plane; a plane body must be static (mass 0, not kinematic)");
    }
    BulletShape shape = buildBulletShape(desc.shapes, desc.scale, kCaller);

    Impl& w = *impl_;
    const uint32_t slot = w.takeSlot();
    BodyRecord& r = w.records[slot];
    r.shape = std::move(shape);
    r.shapeDescs = desc.shapes;
    r.scale = desc.scale;
    r.userData = desc.userData;
    r.mass = desc.mass;
    r.layer = desc.layer;
    r.alive = true;
    r.enabled = true;
    r.kinematic = desc.kinematic;
    r.trigger = desc.isTrigger;
    r.useGravity = desc.useGravity;

    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.root());
    info.m_startWorldTransform = btTransform(toBt(desc.rotation), toBt(desc.position));
    r.body.emplace(info);
    r.body->setUserIndex(static_cast<int>(slot));
    r.body->setUserIndex2(desc.layer);
    w.stampParts(r);
    w.applyMotionType(r);
    w.addToWorld(r);
    ++w.liveBodies;
    return makeId(slot, r.generation);
}

void PhysicsWorld::destroyBody(BodyId id) {
    Impl& w = *impl_;
    if (!w.isValid(id)) return;
    const uint32_t slot = id & (kMaxSlots - 1);
    BodyRecord& r = w.records[slot];
    w.removeFromWorld(r);  // also drops its broadphase pairs and contact manifolds
    r.body.reset();
    r.shape = {};
    r.shapeDescs.clear();
    r.ownersOff.clear();
    r.alive = false;
    r.forcesQueued = false;
    r.queuedForce = {};
    r.queuedVelocityChange = {};
    --w.liveBodies;
    // A slot whose generation would wrap is never handed out again, so no id can ever come back.
    if (++r.generation != 0) w.freeSlots.push_back(static_cast<uint16_t>(slot));
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->isValid(id); }
size_t PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

void PhysicsWorld::forEachBody(const std::function<void(BodyId)>& fn) const {
    const Impl& w = *impl_;
    for (size_t slot = 0; slot < w.records.size(); ++slot)
        if (w.records[slot].alive) fn(makeId(static_cast<uint32_t>(slot), w.records[slot].generation));
}

void PhysicsWorld::setPose(BodyId id, Vec3 position, const Quat& rotation) {
    Impl& w = *impl_;
    const uint32_t slot = w.checkedSlot(id, "PhysicsWorld::setPose");
    BodyRecord& r = w.records[slot];
    const btTransform t(toBt(rotation), toBt(position));
    // A kinematic body in the world is one of the crowd or a mover (CrowdBroadphase): it owes its
    // bounds, and its poses are kept aside.
    if (r.kinematic && r.inWorld && w.crowdBoundsWhereMet) {
        w.moveOwing(r, slot, t);
        return;
    }
    btRigidBody& b = *r.body;
    // A kinematic or static body put back exactly where it stands keeps its bounds, its broadphase
    // entry and (kinematic) the velocity the step derives from its last move: a standing crowd costs
    // nothing here. A dynamic body is still woken, as any placing wakes it.
    if (!r.dynamic() && b.getWorldTransform() == t && (r.kinematic || b.getInterpolationWorldTransform() == t))
        return;
    b.setWorldTransform(t);
    // A kinematic body keeps its previous interpolation pose, so the step sweeps it and derives
    // its velocity; anything else is teleported.
    if (!r.kinematic) b.setInterpolationWorldTransform(t);
    if (r.dynamic()) b.activate(true);
    w.markBoundsStale(r, slot);
}

void PhysicsWorld::prefetchPose(BodyId id, bool near) const {
    const Impl& w = *impl_;
    const uint32_t slot = id & (kMaxSlots - 1);
    if (slot >= w.records.size()) return;
    const BodyRecord& r = w.records[slot];
    if (!near) {
        // Nothing is read yet: the record's own fields (its id's check and its flags among them),
        // its shape's pointer and the poses a kinematic move keeps aside are only asked for.
        __builtin_prefetch(&r.shape.top);  // the line of the move's own fields, too
        const auto* poses = reinterpret_cast<const char*>(&w.records.poses(slot));
        for (size_t line = 0; line < sizeof(KinematicPoses); line += 64) __builtin_prefetch(poses + line);
        return;
    }
    if (!w.isValid(id)) return;
    // The record is in by now. A body whose poses are already kept aside is not read at all; the
    // owed entry and its anchor are, and the shape when the move leaves the anchor's slack.
    if (!r.poseOwed) {
        const auto* body = reinterpret_cast<const char*>(&r.body);
        for (int line = 0; line < 3; ++line) __builtin_prefetch(body + 64 * line);
        __builtin_prefetch(r.body.pointerAddress());
    }
    if (r.boundsOwed) {
        __builtin_prefetch(&w.owedBounds[r.owedIndex]);
        __builtin_prefetch(&w.owedAnchors[r.owedIndex]);
        __builtin_prefetch(&w.owedLeaves[r.owedIndex].owed);  // read when the move leaves the slack
    }
    const btCollisionShape* shape = r.shape.root();
    __builtin_prefetch(shape);
    __builtin_prefetch(reinterpret_cast<const char*>(shape) + 64);
}

BodyPose PhysicsWorld::getPose(BodyId id) const {
    const uint32_t slot = impl_->checkedSlot(id, "PhysicsWorld::getPose");
    const btTransform& t = impl_->records.worldOf(impl_->records[slot], slot);
    return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
}

void PhysicsWorld::setScale(BodyId id, Vec3 newScale) {
    static constexpr const char* kCaller = "PhysicsWorld::setScale";
    Impl& w = *impl_;
    BodyRecord& r = w.checked(id, kCaller);
    BulletShape shape = buildBulletShape(r.shapeDescs, newScale, kCaller);  // throws before any change
    w.removeFromWorld(r);
    r.body->setCollisionShape(shape.root());
    r.shape = std::move(shape);
    r.scale = newScale;
    w.stampParts(r);
    w.applyMotionType(r);  // inertia follows the new size
    w.addToWorld(r);
}

void PhysicsWorld::setLayer(BodyId id, int newLayer) {
    checkLayer(newLayer, "PhysicsWorld::setLayer");
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setLayer");
    if (r.layer == newLayer) return;
    r.layer = newLayer;
    r.body->setUserIndex2(newLayer);
    impl_->stampParts(r);
    impl_->rebuild(r);
}

void PhysicsWorld::setMass(BodyId id, float kilograms) {
    checkMass(kilograms, "PhysicsWorld::setMass");
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setMass");
    if (r.mass == kilograms) return;
    r.mass = kilograms;
    impl_->rebuild(r);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setKinematic");
    if (r.kinematic == kinematic) return;
    r.kinematic = kinematic;
    impl_->rebuild(r);
}

void PhysicsWorld::setTrigger(BodyId id, bool isTrigger) {
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setTrigger");
    if (r.trigger == isTrigger) return;
    r.trigger = isTrigger;
    impl_->rebuild(r);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    BodyRecord& r = w.checked(id, "PhysicsWorld::setEnabled");
    if (r.enabled == enabled) return;
    r.enabled = enabled;
    if (!enabled) {
        w.removeFromWorld(r);
        return;
    }
    // Wherever it was put while disabled, it arrives there without a sweep.
    r.body->setInterpolationWorldTransform(r.body->getWorldTransform());
    w.addToWorld(r);
}

void PhysicsWorld::setPartsEnabled(BodyId id, uint64_t owner, bool enabled) {
    Impl& w = *impl_;
    BodyRecord& r = w.checked(id, "PhysicsWorld::setPartsEnabled");
    auto it = std::find(r.ownersOff.begin(), r.ownersOff.end(), owner);
    if (enabled == (it == r.ownersOff.end())) return;
    if (enabled) r.ownersOff.erase(it);
    else r.ownersOff.push_back(owner);
    w.stampParts(r);
}

Vec3 PhysicsWorld::scale(BodyId id) const { return impl_->checked(id, "PhysicsWorld::scale").scale; }
int PhysicsWorld::layer(BodyId id) const { return impl_->checked(id, "PhysicsWorld::layer").layer; }
float PhysicsWorld::mass(BodyId id) const { return impl_->checked(id, "PhysicsWorld::mass").mass; }
bool PhysicsWorld::isKinematic(BodyId id) const { return impl_->checked(id, "PhysicsWorld::isKinematic").kinematic; }
bool PhysicsWorld::isTrigger(BodyId id) const { return impl_->checked(id, "PhysicsWorld::isTrigger").trigger; }
bool PhysicsWorld::isEnabled(BodyId id) const { return impl_->checked(id, "PhysicsWorld::isEnabled").enabled; }
bool PhysicsWorld::isDynamic(BodyId id) const { return impl_->checked(id, "PhysicsWorld::isDynamic").dynamic(); }
bool PhysicsWorld::usesGravity(BodyId id) const {
    return impl_->checked(id, "PhysicsWorld::usesGravity").useGravity;
}

const std::vector<ShapeDesc>& PhysicsWorld::shapes(BodyId id) const {
    return impl_->checked(id, "PhysicsWorld::shapes").shapeDescs;
}

uint64_t PhysicsWorld::userData(BodyId id) const { return impl_->checked(id, "PhysicsWorld::userData").userData; }
void PhysicsWorld::setUserData(BodyId id, uint64_t userData) {
    impl_->checked(id, "PhysicsWorld::setUserData").userData = userData;
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    btVector3 linear, angular;
    impl_->velocities(impl_->checked(id, "PhysicsWorld::velocity"), linear, angular);
    return fromBt(linear);
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 metresPerSecond) {
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setVelocity");
    if (!r.dynamic()) return;
    r.body->setLinearVelocity(toBt(metresPerSecond));
    r.body->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    btVector3 linear, angular;
    impl_->velocities(impl_->checked(id, "PhysicsWorld::angularVelocity"), linear, angular);
    return fromBt(angular);
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 radiansPerSecond) {
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setAngularVelocity");
    if (!r.dynamic()) return;
    r.body->setAngularVelocity(toBt(radiansPerSecond));
    r.body->activate(true);
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    BodyRecord& r = impl_->checked(id, "PhysicsWorld::setUseGravity");
    r.useGravity = useGravity;
    impl_->applyGravity(r);
    if (r.dynamic()) r.body->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 amount, ForceMode mode) {
    Impl& w = *impl_;
    BodyRecord& r = w.checked(id, "PhysicsWorld::addForce");
    if (!r.dynamic()) return;
    switch (mode) {
        case ForceMode::Force: r.queuedForce += amount; break;
        case ForceMode::Acceleration: r.queuedForce += amount * r.mass; break;
        case ForceMode::Impulse: r.queuedVelocityChange += amount / r.mass; break;
        case ForceMode::VelocityChange: r.queuedVelocityChange += amount; break;
    }
    if (!r.forcesQueued) {
        r.forcesQueued = true;
        w.queuedForceSlots.push_back(static_cast<uint16_t>(id & (kMaxSlots - 1)));
    }
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 metresPerSecondSquared) {
    Impl& w = *impl_;
    w.world.setGravity(toBt(metresPerSecondSquared));
    // Bullet only updates bodies that are awake; sleeping ones would wake up with the old gravity.
    for (size_t slot = 0; slot < w.records.size(); ++slot)
        if (w.records[slot].alive) w.applyGravity(w.records[slot]);
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    checkLayer(layerA, "PhysicsWorld::setLayerCollision");
    checkLayer(layerB, "PhysicsWorld::setLayerCollision");
    Impl& w = *impl_;
    auto& m = w.filter.masks;
    const auto a = static_cast<size_t>(layerA), b = static_cast<size_t>(layerB);
    if (collide) {
        m[a] |= 1u << layerB;
        m[b] |= 1u << layerA;
        return;  // new pairs appear on their own at the next step
    }
    m[a] &= ~(1u << layerB);
    m[b] &= ~(1u << layerA);

    // Existing pairs stay until their bounds separate; drop the ones the filter now refuses.
    struct Refilter final : btOverlapCallback {
        const LayerPairFilter* filter;
        explicit Refilter(const LayerPairFilter* f) : filter(f) {}
        bool processOverlap(btBroadphasePair& pair) override { return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1); }
    } refilter(&w.filter);
    w.broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&refilter, &w.dispatcher);
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    checkLayer(layerA, "PhysicsWorld::layersCollide");
    checkLayer(layerB, "PhysicsWorld::layersCollide");
    return ((impl_->filter.masks[static_cast<size_t>(layerA)] >> layerB) & 1u) != 0;
}

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt) || dt <= 0)
        throw std::invalid_argument("PhysicsWorld::step: dt must be a positive number of seconds (the engine "
                                    "steps 0.02); got " + std::to_string(dt));
    Impl& w = *impl_;
    w.events.clear();
    w.applyQueuedForces();
    w.payOwedForStep(dt);
    w.refreshBounds(true);  // awake bodies get theirs inside the step
    w.rememberVelocities();
    // No sub-stepping and no interpolation: one internal step of exactly dt, poses read back as simulated.
    w.world.stepSimulation(dt, 0, dt);
    w.world.stepping = false;
    ++w.world.stamp;  // the step moved the dynamic bodies: no bounds count as fresh any more
    w.gatherContacts();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

size_t PhysicsWorld::broadphasePairCount() const {
    return static_cast<size_t>(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

}  // namespace engine
