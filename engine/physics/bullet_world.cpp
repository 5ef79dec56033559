// The Bullet world behind PhysicsWorld: set-up, body slots, motion types, queued forces and bounds.
#include "engine/physics/bullet_world.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine {

namespace {

// Metres from a body's origin within which all of its shape lies, with the reach Bullet gives
// contacts beyond a shape (and a little for rounding).
float reachOf(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 corner(std::max(std::abs(lo.x()), std::abs(hi.x())), std::max(std::abs(lo.y()), std::abs(hi.y())),
                           std::max(std::abs(lo.z()), std::abs(hi.z())));
    return static_cast<float>(corner.length() + gContactBreakingThreshold) + 0.01f;
}

// Bullet's bounds of a shape are the box of its local bounds (centre c, half sizes h, margin in)
// turned and moved with the body: each entry of the rotation that changes by at most D moves a
// side of the bounds by at most D * (|c| + h) summed over the axes.
float turnReachOf(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 c = (lo + hi) * btScalar(0.5), h = (hi - lo) * btScalar(0.5);
    return static_cast<float>(std::abs(c.x()) + std::abs(c.y()) + std::abs(c.z()) + h.x() + h.y() + h.z());
}

}  // namespace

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
        // The crowd's and the movers' (every kinematic body in the world is one or the other) were
        // paid before the step wherever something can meet them (payOwedForStep).
        if (crowdBoundsOwed && o->isKinematicObject()) continue;
        const int slot = slotOf(*o);
        if (records && slot >= 0 && static_cast<size_t>(slot) < records->size() &&
            (*records)[static_cast<size_t>(slot)].freshStamp == stamp)
            continue;
        updateSingleAabb(o);
    }
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    lastStep = timeStep;
    stepping = true;
    // Bullet saves every kinematic body's velocity and pose here. Lazily, only the bodies in a pair
    // are saved, once the step's pairs are known; nothing in the step reads a kinematic body before.
    if (!crowdBoundsOwed) btDiscreteDynamicsWorld::saveKinematicState(timeStep);
}

void StepWorld::computeOverlappingPairs() {
    btDiscreteDynamicsWorld::computeOverlappingPairs();
    if (!crowdBoundsOwed || !stepping) return;
    // The solver and the contact events read the velocities of bodies in pairs only (and of the
    // bodies in predictive contacts, which continuous collision would add).
    const btBroadphasePairArray& pairs = m_broadphasePairCache->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        saveKinematicIfPaired(*static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        saveKinematicIfPaired(*static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
    }
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        saveKinematicIfPaired(*m_predictiveManifolds[i]->getBody0());
        saveKinematicIfPaired(*m_predictiveManifolds[i]->getBody1());
    }
}

void StepWorld::saveKinematicIfPaired(const btCollisionObject& o) {
    if (!o.isKinematicObject()) return;
    const auto slot = static_cast<size_t>(slotOf(o));
    BodyRecord& r = (*records)[slot];
    // A body in a pair was paid before the step (payOwedForStep), which settled its poses; this
    // costs a flag's test and keeps the narrowphase from ever reading a pose kept aside.
    records->settle(r, slot);
    if (r.velocityStamp == stamp + 1) return;  // saved in this step already
    btRigidBody& b = *r.body;
    // Not moved since the last step: it stood where it stands (kinematic bodies never sleep here).
    if (r.interpEpoch != stamp) b.setInterpolationWorldTransform(b.getWorldTransform());
    records->poses(slot).before = b.getInterpolationWorldTransform();
    r.prevInterpEpoch = stamp;
    b.saveKinematicState(lastStep);
    r.interpEpoch = r.velocityStamp = stamp + 1;
}

void kinematicVelocity(const BodyRecord& r, const KinematicPoses& poses, uint32_t stamp, btScalar step,
                       btVector3& linear, btVector3& angular) {
    if (r.velocityStamp == stamp) {
        linear = r.body->getLinearVelocity();
        angular = r.body->getAngularVelocity();
        return;
    }
    // What the last step's save would have worked out: from where the body stood when the step
    // before it ended to where it stood when it ended. A body that did not move in between is
    // measured from its pose to itself, as Bullet measures it.
    const btTransform& interp = poses.interp;
    const btTransform& now = poses.world;
    const btTransform* from = &now;
    const btTransform* to = &now;
    if (r.interpEpoch == stamp) {  // moved since the last step: the interpolation pose is where it ended
        to = &interp;
        from = r.prevInterpEpoch == stamp - 1 ? &poses.before : &interp;
    } else if (r.interpEpoch == stamp - 1) {  // moved before the last step, not since
        from = &interp;
    }
    btTransformUtil::calculateVelocity(*from, *to, step, linear, angular);
}

void PhysicsWorld::Impl::kinematicAdded(BodyRecord& r) {
    // Bullet's saved velocity and interpolation pose are the body's until the next step.
    r.interpEpoch = r.velocityStamp = world.stamp;
    r.prevInterpEpoch = 0;
}

void PhysicsWorld::Impl::kinematicRemoved(BodyRecord& r) {
    // Out of the world Bullet keeps what it last saved: make that what the lazy saves amount to.
    btRigidBody& b = *r.body;
    if (r.velocityStamp != world.stamp) {
        btVector3 linear, angular;
        kinematicVelocity(r, posesNow(r), world.stamp, world.lastStep, linear, angular);
        b.setLinearVelocity(linear);
        b.setAngularVelocity(angular);
        b.setInterpolationLinearVelocity(linear);
        b.setInterpolationAngularVelocity(angular);
        r.velocityStamp = world.stamp;
    }
    if (r.interpEpoch != world.stamp) {
        b.setInterpolationWorldTransform(b.getWorldTransform());
        r.interpEpoch = world.stamp;
    }
}

PhysicsWorld::Impl::Impl(PairSearch search, CrowdBounds bounds) {
    world.records = &records;
    crowdBoundsWhereMet = bounds == CrowdBounds::WhereMet;
    world.crowdBoundsOwed = crowdBoundsWhereMet;
    // Every pair whose leaves parted ends at the next step, whatever order the pairs were found in.
    broadphase.m_cupdates = 100;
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
    // A query's narrowphase reads the pose of every crowd body or mover whose leaf it meets.
    if (crowdBoundsWhereMet) broadphase.setLeafRead(&BodyRecords::settleLeaf, &records);
}

void BodyRecords::settleLeaf(void* records, const btBroadphaseProxy& proxy) {
    auto& all = *static_cast<BodyRecords*>(records);
    const auto slot = static_cast<size_t>(slotOf(*static_cast<const btCollisionObject*>(proxy.m_clientObject)));
    all.settle(all[slot], slot);
}

void PhysicsWorld::Impl::moveOwing(BodyRecord& r, uint32_t slot, const btTransform& to) {
    KinematicPoses& k = records.poses(slot);
    if (!r.poseOwed) {
        const btRigidBody& b = *r.body;
        // Put back exactly where it stands: its bounds, its entry and its velocity stay as they are.
        if (b.getWorldTransform() == to) return;
        k.world = b.getWorldTransform();
        k.interp = b.getInterpolationWorldTransform();
        r.poseOwed = true;
    } else if (k.world == to) {
        return;
    }
    if (r.interpEpoch != world.stamp) {
        // Its first move since the last step: it still stands where that step left it, which is
        // the interpolation pose Bullet's save would have given it.
        k.before = k.interp;
        r.prevInterpEpoch = r.interpEpoch;
        k.interp = k.world;
        r.interpEpoch = world.stamp;
    }
    k.world = to;
    markBoundsStale(r, slot);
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
    r.groupBits = r.layerBits();
    world.addRigidBody(r.body.get(), static_cast<int>(r.groupBits), -1);
    r.inWorld = true;
    r.crowd = broadphase.inCrowd(r.body->getBroadphaseHandle());
    r.mover = broadphase.inMovers(r.body->getBroadphaseHandle());
    if (crowdBoundsWhereMet && r.body->isKinematicObject()) kinematicAdded(r);
    if (r.crowd || r.mover) {
        r.reach = reachOf(*r.shape.root());
        r.turnReach = turnReachOf(*r.shape.root());
        maxOwingReach = std::max(maxOwingReach, r.reach);
        // Bullet's first leaf is the bare shape; the step's refresh widens it even if it never moves.
        if (crowdBoundsWhereMet) addedOwing.push_back(static_cast<uint32_t>(slotOf(*r.body)));
    }
    if (r.dynamic()) r.body->activate(true);
}

void PhysicsWorld::Impl::removeFromWorld(BodyRecord& r) {
    if (!r.inWorld) return;
    forgetOwed(r, true);
    // The body's flags are still those it had in the world (setKinematic changes the record first).
    if (crowdBoundsWhereMet && r.body->isKinematicObject()) kinematicRemoved(r);
    world.removeRigidBody(r.body.get());
    r.inWorld = false;
    r.crowd = false;
    r.mover = false;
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
    if (!r.inWorld) return;
    if ((r.crowd || r.mover) && crowdBoundsWhereMet) {
        oweBounds(r, slot);
        return;
    }
    if (r.boundsStale) return;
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

namespace {

// A sphere holding a box.
void sphereAround(const btDbvtVolume& x, float& cx, float& cy, float& cz, float& r) {
    const btVector3 lo = x.Mins(), hi = x.Maxs();
    const btVector3 centre = (lo + hi) * btScalar(0.5);
    cx = static_cast<float>(centre.x()), cy = static_cast<float>(centre.y()), cz = static_cast<float>(centre.z());
    r = static_cast<float>((hi - lo).length() * btScalar(0.5)) + 1e-4f;
}

// The squared distance from c to the segment from a along `along` (length2: its squared length).
btScalar distance2ToSegment(const btVector3& c, const btVector3& a, const btVector3& along, btScalar length2) {
    const btScalar t = length2 > 0 ? std::clamp((c - a).dot(along) / length2, btScalar(0), btScalar(1)) : 0;
    return (a + along * t - c).length2();
}

// The bounds updateSingleAabb gives a kinematic body of this shape standing at `pose`.
void refreshedBounds(const btCollisionShape& shape, const btTransform& pose, btVector3& lo, btVector3& hi) {
    shape.getAabb(pose, lo, hi);
    const btVector3 contactReach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= contactReach;
    hi += contactReach;
}

}  // namespace

bool PhysicsWorld::Impl::OwedAnchor::holds(const btTransform& pose) const {
    const btVector3& o = pose.getOrigin();
    const float dx = std::abs(static_cast<float>(o.x()) - ox), dy = std::abs(static_cast<float>(o.y()) - oy),
                dz = std::abs(static_cast<float>(o.z()) - oz);
    const btMatrix3x3& m = pose.getBasis();
    float turn = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) turn = std::max(turn, std::abs(static_cast<float>(m[i][j]) - basis[3 * i + j]));
    // A millimetre, and more far out, for the rounding of both bounds.
    const float rounding = 1e-3f + 1e-5f * std::max({std::abs(ox), std::abs(oy), std::abs(oz)});
    return std::max({dx, dy, dz}) + turn * turnReach + rounding <= slack;
}

void PhysicsWorld::Impl::OwedAnchor::set(const btTransform& pose, const btVector3& lo, const btVector3& hi,
                                         const btDbvtVolume& leaf, float turn) {
    const btVector3& o = pose.getOrigin();
    ox = static_cast<float>(o.x()), oy = static_cast<float>(o.y()), oz = static_cast<float>(o.z());
    const btMatrix3x3& m = pose.getBasis();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) basis[3 * i + j] = static_cast<float>(m[i][j]);
    const btVector3 below = lo - leaf.Mins(), above = leaf.Maxs() - hi;
    slack = std::max(0.0f, static_cast<float>(std::min({below.x(), below.y(), below.z(), above.x(), above.y(), above.z()})));
    turnReach = turn;
}

void PhysicsWorld::Impl::oweBounds(BodyRecord& r, uint32_t slot) {
    const btTransform& pose = records.worldOf(r, slot);
    if (queryGrid.valid) {  // too many aside, and the grid is built again at the next query
        if (queryGrid.movedSince.size() > owedBounds.size() / 8) {
            queryGrid.valid = false;
            queryGrid.movedSince.clear();
        } else {
            queryGrid.movedSince.push_back(slot);
        }
    }
    if (r.boundsOwed) {
        // A move that stays well inside the leaf it is owed (and needs no earlier move of this
        // epoch undone) changes nothing but where the body is.
        OwedBounds& e = owedBounds[r.owedIndex];
        if ((e.epoch != moveEpoch || !e.changedThisEpoch) && owedAnchors[r.owedIndex].holds(pose)) {
            e.epoch = moveEpoch;
            e.changedThisEpoch = false;
            const btVector3& p = pose.getOrigin();
            e.x = static_cast<float>(p.x()), e.y = static_cast<float>(p.y()), e.z = static_cast<float>(p.z());
            return;
        }
    }
    btVector3 lo, hi;
    refreshedBounds(*r.shape.root(), pose, lo, hi);
    const bool added = !r.boundsOwed;
    if (added) {
        r.boundsOwed = true;
        r.owedIndex = static_cast<uint32_t>(owedBounds.size());
        OwedLeaf fresh;
        fresh.owed = fresh.inTree = CrowdBroadphase::leafOf(r.body->getBroadphaseHandle());
        owedLeaves.push_back(fresh);
        OwedBounds e{0, 0, 0, r.reach, 0, 0, 0, 0, 0, 0, 0, 0, r.groupBits, slot};
        e.mover = r.mover;
        sphereAround(fresh.inTree, e.tx, e.ty, e.tz, e.tr);
        owedBounds.push_back(e);
        owedAnchors.emplace_back();
    }
    OwedBounds& e = owedBounds[r.owedIndex];
    OwedLeaf& l = owedLeaves[r.owedIndex];
    bool leafChanged = added;
    if (e.epoch != moveEpoch) {  // its first move since the last refresh: what came before stands
        e.epoch = moveEpoch;
        e.changedThisEpoch = false;
    } else if (e.changedThisEpoch) {  // moved again before a refresh: only where it ends up counts
        l.owed = l.committed;
        e.differs = e.committedDiffers;
        e.changedThisEpoch = false;
        --leavesChangedThisEpoch;
        leafChanged = true;
    }
    // The bounds it had only feed the broadphase's velocity prediction, which is off (zero), so
    // they are not kept: the leaf follows from the leaf and the new bounds alone.
    btDbvtVolume next = l.owed;
    if (broadphase.nextLeaf(next, lo, hi, lo, hi, CrowdBroadphase::leafMargin(r.mover))) {
        l.committed = l.owed;
        e.committedDiffers = e.differs;
        l.owed = next;
        e.differs = true;
        e.changedThisEpoch = true;
        ++leavesChangedThisEpoch;
        leafChanged = true;
    }
    if (leafChanged) sphereAround(l.owed, e.lx, e.ly, e.lz, e.lr);  // new, changed, or put back by a second move
    const btVector3& p = pose.getOrigin();
    e.x = static_cast<float>(p.x()), e.y = static_cast<float>(p.y()), e.z = static_cast<float>(p.z());
    owedAnchors[r.owedIndex].set(pose, lo, hi, l.owed, r.turnReach);
}

void PhysicsWorld::Impl::forgetOwed(BodyRecord& r, bool removed) {
    if (!r.boundsOwed) return;
    r.boundsOwed = false;
    const uint32_t i = r.owedIndex;
    records.settle(r, owedBounds[i].slot);
    if (removed && owedBounds[i].epoch == moveEpoch && owedBounds[i].changedThisEpoch) --leavesChangedThisEpoch;
    const uint32_t last = static_cast<uint32_t>(owedBounds.size() - 1);
    if (i != last) {
        owedBounds[i] = owedBounds[last];
        owedLeaves[i] = owedLeaves[last];
        owedAnchors[i] = owedAnchors[last];
        records[owedBounds[i].slot].owedIndex = i;
    }
    owedBounds.pop_back();
    owedLeaves.pop_back();
    owedAnchors.pop_back();
}

void PhysicsWorld::Impl::payOwed(BodyRecord& r) {
    records.settle(r, owedBounds[r.owedIndex].slot);
    btVector3 lo, hi;  // the body has not moved since its last refresh would have set them
    refreshedBounds(*r.shape.root(), r.body->getWorldTransform(), lo, hi);
    broadphase.placeOwnLeaf(r.body->getBroadphaseHandle(), owedLeaves[r.owedIndex].owed, lo, hi,
                            owedBounds[r.owedIndex].differs);
    r.freshStamp = world.stamp;
    forgetOwed(r, false);
}

void PhysicsWorld::Impl::closeMoves() {
    if (leavesChangedThisEpoch > 0) crowdCleanupOwed = true;
    leavesChangedThisEpoch = 0;
    ++moveEpoch;
}

template <class Near>
void PhysicsWorld::Impl::payOwedBounds(Near&& near) {
    for (size_t i = 0; i < owedBounds.size();) {
        if (near(owedBounds[i]))
            payOwed(records[owedBounds[i].slot]);  // the last entry takes place i, and is looked at next
        else
            ++i;
    }
}

void PhysicsWorld::Impl::payOwedAlong(const btVector3& from, const btVector3& to, float radius, uint32_t layerMask,
                                      bool hitTriggers) {
    if (!crowdBoundsWhereMet) return;
    closeMoves();
    if (owedBounds.empty()) return;
    const btVector3 along = to - from;
    const btScalar length2 = along.length2();
    // The box around the query, as wide as the farthest reach of any owing body: most of the crowd
    // is turned down on two comparisons. A query blind to triggers cannot meet a mover.
    const float wide = radius + maxOwingReach;
    const float loX = static_cast<float>(std::min(from.x(), to.x())) - wide, hiX = static_cast<float>(std::max(from.x(), to.x())) + wide;
    const float loZ = static_cast<float>(std::min(from.z(), to.z())) - wide, hiZ = static_cast<float>(std::max(from.z(), to.z())) + wide;
    const auto near = [&](const OwedBounds& e) {
        if (e.x < loX || e.x > hiX || e.z < loZ || e.z > hiZ || (e.groupBits & layerMask) == 0 || (e.mover && !hitTriggers))
            return false;
        const btScalar reach = e.reach + radius;
        return distance2ToSegment(btVector3(e.x, e.y, e.z), from, along, length2) <= reach * reach;
    };
    // A few owed bodies are looked at one by one; a crowd through the grid.
    constexpr size_t kGridFrom = 64;
    QueryGrid& g = queryGrid;
    if (owedBounds.size() < kGridFrom) {
        g.valid = false;
        g.movedSince.clear();
        payOwedBounds(near);
        return;
    }
    if (!g.valid) {  // binned again, in list order within each cell
        g.valid = true;
        g.movedSince.clear();
        float minX = owedBounds[0].x, maxX = minX, minZ = owedBounds[0].z, maxZ = minZ;
        for (const OwedBounds& e : owedBounds) {
            minX = std::min(minX, e.x), maxX = std::max(maxX, e.x);
            minZ = std::min(minZ, e.z), maxZ = std::max(maxZ, e.z);
        }
        g.cells.fit(minX, maxX, minZ, maxZ);
        g.cells.bin(g.items, cellFill, [&](auto&& put) {
            for (uint32_t i = 0; i < owedBounds.size(); ++i) put(owedBounds[i].x, owedBounds[i].z, std::pair{i, owedBounds[i].slot});
        });
    }
    dueIndices.clear();
    const auto consider = [&](uint32_t slot) {
        const BodyRecord& r = records[slot];
        if (r.boundsOwed && near(owedBounds[r.owedIndex])) dueIndices.push_back(r.owedIndex);
    };
    g.cells.visit(loX, hiX, loZ, hiZ, [&](uint32_t k) {
        const auto [i, slot] = g.items[k];
        // Payments since the grid was built moved entries in the list: then the record says where.
        if (i < owedBounds.size() && owedBounds[i].slot == slot) {
            if (near(owedBounds[i])) dueIndices.push_back(i);
        } else {
            consider(slot);
        }
    });
    // Those that moved since may stand anywhere (and their old cell may have found them already).
    if (!g.movedSince.empty()) {
        for (uint32_t slot : g.movedSince) consider(slot);
        std::sort(dueIndices.begin(), dueIndices.end());
        dueIndices.erase(std::unique(dueIndices.begin(), dueIndices.end()), dueIndices.end());
    }
    payInWalkOrder(dueIndices);
}

void PhysicsWorld::Impl::payInWalkOrder(std::vector<uint32_t>& due) {
    // payOwedBounds walks the list and pays as it goes. The same payments are made here in that
    // order: the order the tree is updated in decides how it is shaped, and with it which of two
    // equal hits a query finds first.
    walkOrder.order(static_cast<uint32_t>(owedBounds.size()), due);
    for (uint32_t& i : due) i = owedBounds[i].slot;
    for (uint32_t slot : due) payOwed(records[slot]);
}

void PhysicsWorld::Impl::payOwedForStep(float dt) {
    if (!crowdBoundsWhereMet) return;
    closeMoves();  // the moves since the last query, which the step's refresh settles
    // The step refreshes every kinematic body's bounds, which changes nothing for one refreshed since
    // it last moved; only a leaf Bullet made when the body was added can change without a move.
    for (uint32_t slot : addedOwing) {
        BodyRecord& r = records[slot];
        if (r.inWorld && (r.crowd || r.mover)) oweBounds(r, slot);
    }
    addedOwing.clear();
    closeMoves();  // and that refresh of the bodies just added
    if (crowdCleanupOwed) broadphase.needCleanup();
    crowdCleanupOwed = false;
    if (owedBounds.empty()) return;
    // A body in a pair first: Bullet ends a pair (and its manifold, whose points may still read as
    // touching) only when the two leaves part, so a paired body's leaf must follow it.
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        for (const btBroadphaseProxy* proxy : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
            if (!broadphase.inCrowd(proxy) && !broadphase.inMovers(proxy)) continue;
            BodyRecord& r = records[static_cast<size_t>(slotOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject)))];
            if (r.boundsOwed) payOwed(r);
        }
    // A mover that looks up the crowd or the other movers is a seeker itself: its leaf must be the
    // one the step's refresh would give it before anything is measured from it.
    if (broadphase.moversSeek())
        payOwedBounds([&](const OwedBounds& e) {
            if (!e.mover) return false;
            const btBroadphaseProxy& proxy = *records[e.slot].body->getBroadphaseHandle();
            return broadphase.meetsCrowd(proxy) || broadphase.meetsMovers(proxy);
        });
    if (owedBounds.empty()) return;
    // Bullet's bounds of a moving body also hold the pose it predicts for the end of the step.
    std::vector<StepReach>& reaches = stepReaches;
    reaches.clear();
    const btVector3 gravity = world.getGravity();
    const auto reachesOf = [&](const btDbvtProxy& proxy, uint32_t meetsCrowd, uint32_t meetsMovers) {
        const auto& o = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        btVector3 lo, hi;
        const btTransform& pose = o.getWorldTransform();
        o.getCollisionShape()->getAabb(pose, lo, hi);
        // All of it about its origin, turned any way, with the contact reach and Bullet's margin.
        const btScalar radius = (pose.getOrigin() - (lo + hi) * btScalar(0.5)).length() +
                                (hi - lo).length() * btScalar(0.5) + gContactBreakingThreshold + 2 * gDbvtMargin +
                                btScalar(0.01);
        btVector3 to = pose.getOrigin();
        btScalar slack = 0;
        if (const btRigidBody* b = btRigidBody::upcast(&o); b != nullptr && !o.isStaticOrKinematicObject()) {
            // Where its velocity takes it, with what gravity and the forces on it add in the step;
            // damping only shortens the way.
            const btVector3 v = b->getLinearVelocity() + (gravity + b->getTotalForce() * b->getInvMass()) * dt;
            to += v * dt;
            slack = (v * dt).length() * btScalar(0.01);
        }
        reaches.push_back({pose.getOrigin(), to, radius + slack, meetsCrowd, meetsMovers});
        // And its leaf as it stands, which the step keeps while it still holds the body.
        const btDbvtVolume& leaf = CrowdBroadphase::leafOf(&proxy);
        reaches.push_back({leaf.Center(), leaf.Center(), leaf.Extents().length(), meetsCrowd, meetsMovers});
    };
    const auto met = [&](const btDbvtProxy& proxy) {
        return filter.layersMetBy(static_cast<uint32_t>(proxy.m_collisionFilterGroup));
    };
    // A body that seeks both (a projectile among walkers and shields) gets one pair of reaches.
    std::vector<const btDbvtProxy*>& seeking = reachOwners;
    seeking.clear();
    broadphase.forEachMoverSeeker([&](const btDbvtProxy& proxy) {
        reachesOf(proxy, 0, met(proxy));
        seeking.push_back(&proxy);
    });
    broadphase.forEachCrowdSeeker([&](const btDbvtProxy& proxy) {
        const auto it = std::find(seeking.begin(), seeking.end(), &proxy);
        if (it == seeking.end()) {
            reachesOf(proxy, met(proxy), 0);
            return;
        }
        const size_t at = 2 * static_cast<size_t>(it - seeking.begin());  // its two reaches
        reaches[at].meetsCrowd = reaches[at + 1].meetsCrowd = met(proxy);
    });
    if (reaches.empty()) return;

    // The owed bodies in a grid over x and z by the spheres of their leaves (the one in the tree and,
    // where it differs, the one owed: a walker far from where it was last paid has two small ones
    // far apart), then each reach looks only at the cells it covers.
    float minX = owedBounds[0].lx, maxX = minX, minZ = owedBounds[0].lz, maxZ = minZ, maxR = 0;
    const auto spread = [&](float x, float z, float radius) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
        maxR = std::max(maxR, radius);
    };
    for (const OwedBounds& e : owedBounds) {
        spread(e.lx, e.lz, e.lr);
        if (e.differs) spread(e.tx, e.tz, e.tr);
    }
    // An item is an entry's index twice over, plus one for the sphere of its leaf in the tree.
    GroundCells& cells = stepCells;
    cells.fit(minX, maxX, minZ, maxZ);
    cells.bin(cellItems, cellFill, [&](auto&& put) {
        for (uint32_t i = 0; i < owedBounds.size(); ++i) {
            const OwedBounds& e = owedBounds[i];
            put(e.lx, e.lz, 2 * i);
            if (e.differs) put(e.tx, e.tz, 2 * i + 1);
        }
    });
    payNow.assign(owedBounds.size(), 0);
    for (const StepReach& r : reaches) {
        const btVector3 along = r.b - r.a;
        const btScalar length2 = along.length2();
        const float wide = static_cast<float>(r.radius) + maxR;
        cells.visit(static_cast<float>(std::min(r.a.x(), r.b.x())) - wide, static_cast<float>(std::max(r.a.x(), r.b.x())) + wide,
                    static_cast<float>(std::min(r.a.z(), r.b.z())) - wide, static_cast<float>(std::max(r.a.z(), r.b.z())) + wide,
                    [&](uint32_t k) {
                        const uint32_t i = cellItems[k] / 2;
                        const OwedBounds& e = owedBounds[i];
                        if (payNow[i] || ((e.mover ? r.meetsMovers : r.meetsCrowd) & e.groupBits) == 0) return;
                        // A pair needs two leaves that meet: the body's in the tree, or the one it is owed.
                        const bool inTree = (cellItems[k] & 1) != 0;
                        const btVector3 centre = inTree ? btVector3(e.tx, e.ty, e.tz) : btVector3(e.lx, e.ly, e.lz);
                        const btScalar reach = (inTree ? e.tr : e.lr) + r.radius;
                        if (distance2ToSegment(centre, r.a, along, length2) <= reach * reach) payNow[i] = 1;
                    });
    }
    // Paid in list order, as the marks were made on it before any payment moved it.
    dueSlots.clear();
    for (uint32_t i = 0; i < payNow.size(); ++i)
        if (payNow[i]) dueSlots.push_back(owedBounds[i].slot);
    for (uint32_t slot : dueSlots) payOwed(records[slot]);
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
