// The Bullet world behind PhysicsWorld: set-up, body slots, motion types, queued forces and bounds.
#include "engine/physics/bullet_world.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine {

bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    if (la == kPartOff || lb == kPartOff) return false;
    if (la < 0 || lb < 0) return true;  // a query's own shape
    const auto* filter = static_cast<const LayerPairFilter*>(a->getUserPointer());
    if (filter == nullptr) filter = static_cast<const LayerPairFilter*>(b->getUserPointer());
    return filter == nullptr || ((filter->masks[static_cast<size_t>(la)] >> lb) & 1u) != 0;
}

uint32_t BodyRecord::layerBits() const {
    // Only the layers some part is on: a trigger volume made of a shield's parts alone must not
    // pair with what its owner's layer meets.
    uint32_t bits = 0;
    for (const ShapeDesc& d : shapeDescs) bits |= 1u << (d.layer >= 0 ? d.layer : layer);
    return bits != 0 ? bits : 1u << layer;
}

void PhysicsWorld::Impl::stampParts(BodyRecord& r) {
    for (size_t i = 0; i < r.shapeDescs.size() && i < r.shape.parts.size(); ++i) {
        const ShapeDesc& d = r.shapeDescs[i];
        const uint64_t owner = r.partUser(static_cast<int>(i));
        const bool off = std::find(r.ownersOff.begin(), r.ownersOff.end(), owner) != r.ownersOff.end();
        btCollisionShape& shape = *r.shape.parts[i];
        shape.setUserIndex(off ? kPartOff : d.layer >= 0 ? d.layer : r.layer);
        shape.setUserPointer(&filter);
    }
}

void StepWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        const int slot = slotOf(*o);
        if (records && slot >= 0 && static_cast<size_t>(slot) < records->size() &&
            (*records)[static_cast<size_t>(slot)].freshStamp == stamp)
            continue;
        updateSingleAabb(o);
    }
}

PhysicsWorld::Impl::Impl(PairSearch search) {
    world.records = &records;
    world.setGravity(btVector3(0, btScalar(-9.81), 0));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Once per step: a crowd whose bounds move every step would otherwise search the trees for
    // each moved body as it moves.
    broadphase.m_deferedcollide = search == PairSearch::OncePerStep;
    // Static bodies only move through setPose, which queues their bounds for refreshBounds.
    world.setForceUpdateAllAabbs(false);
    // Process-wide hooks of Bullet's compound algorithms; every world installs the same function.
    gCompoundChildShapePairCallback = childShapesCollide;
    gCompoundCompoundChildShapePairCallback = childShapesCollide;
}

PhysicsWorld::Impl::~Impl() {
    // The world's destructor touches every object still added to it; take them out while they live.
    for (size_t slot = 0; slot < records.size(); ++slot) removeFromWorld(records[slot]);
}

bool PhysicsWorld::Impl::isValid(BodyId id) const {
    const uint32_t slot = id & (kMaxSlots - 1);
    const auto generation = static_cast<uint16_t>(id >> kSlotBits);
    return slot < records.size() && records[slot].alive && records[slot].generation == generation;
}

uint32_t PhysicsWorld::Impl::checkedSlot(BodyId id, const char* caller) const {
    if (!isValid(id))
        throw std::invalid_argument(std::string(caller) + ": body id " + std::to_string(id) +
                                    (id == kNoBody ? " is 'no body'" : " names no live body (destroyed?)") +
                                    "; check PhysicsWorld::isValid before using a stored id");
    return id & (kMaxSlots - 1);
}

uint32_t PhysicsWorld::Impl::takeSlot() {
    if (!freeSlots.empty()) {
        const uint32_t slot = freeSlots.front();
        freeSlots.pop_front();
        return slot;
    }
    if (records.size() >= kMaxSlots)
        throw std::length_error("PhysicsWorld::createBody: all " + std::to_string(kMaxSlots) +
                                " body slots are in use; destroy bodies that are no longer needed");
    records.emplace_back();
    return static_cast<uint32_t>(records.size() - 1);
}

void PhysicsWorld::Impl::addToWorld(BodyRecord& r) {
    if (r.inWorld || !r.alive || !r.enabled) return;
    // The proxy's group is the layer bit so broadphase hits can be sorted by layer; the pair
    // filter above decides what actually pairs.
    world.addRigidBody(r.body.get(), static_cast<int>(r.layerBits()), -1);
    r.inWorld = true;
    if (r.dynamic()) r.body->activate(true);
}

void PhysicsWorld::Impl::removeFromWorld(BodyRecord& r) {
    if (!r.inWorld) return;
    world.removeRigidBody(r.body.get());
    r.inWorld = false;
    r.boundsStale = false;  // adding it back computes fresh bounds
}

void PhysicsWorld::Impl::applyGravity(BodyRecord& r) {
    btRigidBody& b = *r.body;
    if (r.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::applyMotionType(BodyRecord& r) {
    btRigidBody& b = *r.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                          btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);

    if (r.dynamic()) {
        btVector3 inertia(0, 0, 0);
        r.shape.root()->calculateLocalInertia(r.mass, inertia);
        b.setMassProps(r.mass, inertia);  // clears CF_STATIC_OBJECT
        b.updateInertiaTensor();
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else {
        b.setMassProps(0, btVector3(0, 0, 0));  // sets CF_STATIC_OBJECT, as Bullet wants for kinematics too
        b.updateInertiaTensor();
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body's velocity is derived from where it was at the last step; start from here.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.forceActivationState(r.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    applyGravity(r);
}

void PhysicsWorld::Impl::rebuild(BodyRecord& r) {
    removeFromWorld(r);
    applyMotionType(r);
    addToWorld(r);
}

void PhysicsWorld::Impl::markBoundsStale(BodyRecord& r, uint32_t slot) {
    r.freshStamp = 0;
    if (!r.inWorld || r.boundsStale) return;
    r.boundsStale = true;
    staleBounds.push_back(static_cast<uint16_t>(slot));
}

void PhysicsWorld::Impl::refreshBounds(bool onlyAsleep) {
    for (uint16_t slot : staleBounds) {
        BodyRecord& r = records[slot];
        if (!r.boundsStale) continue;  // destroyed or taken out of the world since
        r.boundsStale = false;
        if (r.inWorld && !(onlyAsleep && r.body->isActive())) {
            world.updateSingleAabb(r.body.get());
            r.freshStamp = world.stamp;
        }
    }
    staleBounds.clear();
}

void PhysicsWorld::Impl::applyQueuedForces() {
    for (uint16_t slot : queuedForceSlots) {
        BodyRecord& r = records[slot];
        if (!r.forcesQueued) continue;  // destroyed since, or listed twice
        r.forcesQueued = false;
        if (r.inWorld && r.dynamic()) {
            btRigidBody& b = *r.body;
            // Bullet integrates the accumulated force over the step (dv = F / m * dt) and clears it after.
            b.applyCentralForce(toBt(r.queuedForce));
            b.setLinearVelocity(b.getLinearVelocity() + toBt(r.queuedVelocityChange));
            b.activate(true);
        }
        r.queuedForce = {};
        r.queuedVelocityChange = {};
    }
    queuedForceSlots.clear();
}

void PhysicsWorld::Impl::rememberVelocities() {
    const auto& bodies = world.getNonStaticRigidBodies();  // dynamic bodies only
    for (int i = 0; i < bodies.size(); ++i)
        records[static_cast<size_t>(slotOf(*bodies[i]))].velocityBeforeStep = fromBt(bodies[i]->getLinearVelocity());
}

}  // namespace engine
