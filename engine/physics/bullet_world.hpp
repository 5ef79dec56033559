// Private to engine/physics: the Bullet world behind PhysicsWorld and its per-body records.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_shapes.hpp"
#include "engine/physics/contact_pairs.hpp"
#include "engine/physics/crowd_broadphase.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/walk_order.hpp"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
// Normalises, so callers may hand in a rotation that has drifted; a zero quaternion is identity.
inline btQuaternion toBt(const Quat& q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 1e-12)) return btQuaternion::getIdentity();
    return {static_cast<btScalar>(q.x / n), static_cast<btScalar>(q.y / n), static_cast<btScalar>(q.z / n),
            static_cast<btScalar>(q.w / n)};
}
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Motion types as Bullet flags them; the back-end never keeps them anywhere else.
inline bool isStaticBody(const btCollisionObject& o) { return o.isStaticObject() && !o.isKinematicObject(); }
inline bool isDynamicBody(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }
inline bool isTriggerBody(const btCollisionObject& o) { return !o.hasContactResponse(); }

// Every btRigidBody carries its slot in the user index and its layer in user index 2, so the
// broadphase filter and the queries need no lookup.
inline int slotOf(const btCollisionObject& o) { return o.getUserIndex(); }
inline int layerOf(const btCollisionObject& o) { return o.getUserIndex2(); }

inline constexpr uint32_t kSlotBits = 16;
inline constexpr uint32_t kMaxSlots = 1u << kSlotBits;
inline constexpr BodyId makeId(uint32_t slot, uint16_t generation) {
    return (BodyId{generation} << kSlotBits) | slot;
}

// Decides which broadphase pairs exist: layers must collide, two static bodies never pair, and
// without a trigger at least one side must be dynamic (kinematic crowds cost nothing among themselves).
// A body's broadphase group holds the layer bits of all its shapes (one bit for most bodies); the
// shapes of a body with several layers are paired one by one in the narrowphase (childShapesCollide).
class LayerPairFilter final : public btOverlapFilterCallback {
public:
    std::array<uint32_t, kLayerCount> masks;  // bit j of masks[i]: layer i collides with layer j

    LayerPairFilter() { masks.fill(kAllLayers); }
    // Every layer that some layer in `bits` collides with.
    uint32_t layersMetBy(uint32_t bits) const {
        uint32_t met = 0;
        for (; bits != 0; bits &= bits - 1) met |= masks[static_cast<size_t>(std::countr_zero(bits))];
        return met;
    }
    bool layerBitsCollide(uint32_t a, uint32_t b) const {
        for (; a != 0; a &= a - 1)
            if ((masks[static_cast<size_t>(std::countr_zero(a))] & b) != 0) return true;
        return false;
    }
    static bool motionsPair(const btCollisionObject& a, const btCollisionObject& b) {
        if (isStaticBody(a) && isStaticBody(b)) return false;
        if (isTriggerBody(a) || isTriggerBody(b)) return true;
        return isDynamicBody(a) || isDynamicBody(b);
    }
    // Called for every pair of overlapping bounds the broadphase finds: the layer bits come
    // straight from the proxies.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return layerBitsCollide(static_cast<uint32_t>(p0->m_collisionFilterGroup),
                                static_cast<uint32_t>(p1->m_collisionFilterGroup)) &&
               motionsPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                           *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Every shape Bullet sees carries its layer in its user index (kPartOff while its part is switched
// off) and its world's pair filter in its user pointer, so the narrowphase can pair the shapes of
// mixed bodies one by one. Shapes Bullet makes for queries carry neither and always pair.
inline constexpr int kPartOff = -2;
bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b);

// The shape of part `index` of a body (index -1, or a body that is no compound: its one shape).
inline const btCollisionShape* partShape(const btCollisionObject& o, int index) {
    const btCollisionShape* root = o.getCollisionShape();
    if (index < 0 || !root->isCompound()) return root;
    const auto* compound = static_cast<const btCompoundShape*>(root);
    return index < compound->getNumChildShapes() ? compound->getChildShape(index) : root;
}
// Part index as Bullet reports it, made -1 for a body that is no compound (a plane reports triangles).
inline int partIndex(const btCollisionObject& o, int reported) {
    return o.getCollisionShape()->isCompound() ? reported : -1;
}

class BodyRecords;
struct BodyRecord;
// A kinematic body's poses while velocities are saved lazily (StepWorld): where it stands, its
// interpolation pose, and where it stood the step before that (see BodyRecord::interpEpoch).
// While BodyRecord::poseOwed, the first two are the body's and Bullet's copies are out of date.
struct alignas(64) KinematicPoses {  // three whole lines
    btTransform world, interp, before;
};
// The velocity (m/s, rad/s) Bullet's saveKinematicState gave a kinematic body in the world at the
// last step, however lazily it was saved; `stamp`: StepWorld::stamp, `step`: the last step's seconds.
void kinematicVelocity(const BodyRecord& r, const KinematicPoses& poses, uint32_t stamp, btScalar step,
                       btVector3& linear, btVector3& angular);

// One object built in storage of its own record instead of a heap block of its own: Bullet's passes
// over all bodies (bounds, kinematic state) and ours (poses) then read them in slot order, side by
// side, rather than hopping through the heap. Bullet asks 16-byte alignment of its objects.
template <class T>
class InPlace {
public:
    InPlace() = default;
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    ~InPlace() { reset(); }

    template <class... Args>
    T& emplace(Args&&... args) {
        reset();
        object_ = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
        return *object_;
    }
    void reset() {
        if (object_ != nullptr) object_->~T();
        object_ = nullptr;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    const void* pointerAddress() const { return &object_; }  // for a prefetch of get()

private:
    alignas(16) unsigned char storage_[sizeof(T)];
    T* object_ = nullptr;
};

// Bullet's world with bounds brought up to date once per move: a body whose bounds a query already
// refreshed since it last moved is skipped at the start of the step (a crowd moved every step would
// otherwise pay for its bounds twice: in the projectiles' casts and again in the step).
//
// With crowdBoundsOwed, a kinematic body's velocity is worked out only in a step where it is in a
// pair (saveKinematicIfPaired): everything else asks for it with kinematicVelocity, which gives what
// Bullet's every-step saveKinematicState would have.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;
    void computeOverlappingPairs() override;

    BodyRecords* records = nullptr;
    bool crowdBoundsOwed = false;  // kinematic bodies' bounds are paid where something can meet them (Impl::payOwedBounds)
    bool stepping = false;         // between saveKinematicState and the end of stepSimulation
    btScalar lastStep = 0;         // seconds of the last step, which kinematic velocities are over
    uint32_t stamp = 1;  // grows after every step; bounds refreshed under the current stamp are fresh

private:
    void saveKinematicIfPaired(const btCollisionObject& o);
};

// Line-aligned, its body first; then the shape and, on the same line as the shape's pointer, what a
// move of a crowd body or mover reads and writes (setPose, its owed bounds), so that a hand-off of
// thousands of poses reads one line of each record. The rest follows, largest first.
struct alignas(64) BodyRecord {
    InPlace<btRigidBody> body;  // empty while the slot is free
    BulletShape shape;
    uint32_t freshStamp = 0;    // StepWorld::stamp when a query last refreshed its bounds, 0 after a move
    uint32_t owedIndex = 0;     // its place in Impl::owedBounds while boundsOwed
    // A kinematic body's velocity saved lazily (StepWorld): its interpolation pose is where it stood
    // as StepWorld::stamp became interpEpoch (or where it was put in the world under that stamp),
    // and KinematicPoses::before where it stood as the stamp became prevInterpEpoch.
    uint32_t interpEpoch = 0, prevInterpEpoch = 0;
    uint32_t velocityStamp = 0; // Bullet's saved velocity is the body's while this is StepWorld::stamp
    uint16_t generation = 1;    // of the live body; 0 = slot retired for good
    bool alive = false;
    bool inWorld = false;  // alive and enabled: added to the Bullet world
    bool enabled = true;
    bool kinematic = false;
    bool trigger = false;
    bool useGravity = true;
    bool forcesQueued = false;  // listed in Impl::queuedForceSlots
    bool boundsStale = false;   // moved since its broadphase bounds were refreshed; listed in Impl::staleBounds
    bool crowd = false;         // in the world as one of the kinematic crowd (CrowdBroadphase)
    bool mover = false;         // in the world as a kinematic trigger volume (CrowdBroadphase's movers)
    bool boundsOwed = false;    // a crowd body or mover moved since its bounds were refreshed; listed in Impl::owedBounds
    // Moved while it owes its bounds: its poses are in BodyRecords::poses, not yet in Bullet's body
    // (BodyRecords::settle puts them there before anything reads the body). Only with boundsOwed.
    bool poseOwed = false;
    std::vector<ShapeDesc> shapeDescs;  // unscaled, as created
    std::vector<uint64_t> ownersOff;    // parts switched off by setPartsEnabled, by owner
    uint64_t userData = 0;
    Vec3 scale{1, 1, 1};
    Vec3 queuedForce;           // newtons, applied over the next step
    Vec3 queuedVelocityChange;  // metres per second, added at the start of the next step
    Vec3 velocityBeforeStep;    // metres per second; dynamic bodies only, for contact events
    float mass = 0;             // kilograms, kept while kinematic so turning it off restores it
    int layer = 0;
    float reach = 0;            // metres from the origin within which every part lies, contact reach included
    float turnReach = 0;        // metres a unit change in any entry of the rotation can move its bounds by
    uint32_t groupBits = 0;     // layerBits() as the body was added to the world

    bool dynamic() const { return !kinematic && mass > 0; }
    // What a part reports in events and hits: its own userData, or the body's.
    uint64_t partUser(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= shapeDescs.size() || shapeDescs[static_cast<size_t>(index)].userData == 0)
            return userData;
        return shapeDescs[static_cast<size_t>(index)].userData;
    }
    uint32_t layerBits() const;  // of every part, switched off or not
};

// The records by slot, in pages of a fixed size: growing never moves a record (references stay
// good) and never leaves a doubled array half empty, which a horde of thousands would pay per body.
class BodyRecords {
public:
    static constexpr size_t kPageSize = 256;
    BodyRecord& operator[](size_t slot) { return (*pages_[slot / kPageSize])[slot % kPageSize]; }
    const BodyRecord& operator[](size_t slot) const { return (*pages_[slot / kPageSize])[slot % kPageSize]; }
    size_t size() const { return size_; }
    // A fresh record at the end (slot size() - 1 afterwards).
    BodyRecord& emplace_back() {
        if (size_ % kPageSize == 0) {
            pages_.push_back(std::make_unique<std::array<BodyRecord, kPageSize>>());
            posePages_.push_back(std::make_unique<std::array<KinematicPoses, kPageSize>>());
        }
        return (*this)[size_++];
    }
    // Beside each record, out of its way: only a kinematic body moving under lazy saves uses them.
    // A crowd moved every step writes its poses here, side by side in slot order, and leaves its
    // bodies (scattered, and many lines each) alone until something can meet them.
    KinematicPoses& poses(size_t slot) { return (*posePages_[slot / kPageSize])[slot % kPageSize]; }
    const KinematicPoses& poses(size_t slot) const { return (*posePages_[slot / kPageSize])[slot % kPageSize]; }
    // Where it stands and its interpolation pose: its own, however lazily they were kept.
    const btTransform& worldOf(const BodyRecord& r, size_t slot) const {
        return r.poseOwed ? poses(slot).world : r.body->getWorldTransform();
    }
    const btTransform& interpOf(const BodyRecord& r, size_t slot) const {
        return r.poseOwed ? poses(slot).interp : r.body->getInterpolationWorldTransform();
    }
    // Puts the poses a moved body owes into Bullet's body.
    void settle(BodyRecord& r, size_t slot) {
        if (!r.poseOwed) return;
        r.poseOwed = false;
        const KinematicPoses& k = poses(slot);
        r.body->setWorldTransform(k.world);
        r.body->setInterpolationWorldTransform(k.interp);
    }
    // The same, for the body behind a broadphase proxy (CrowdBroadphase::LeafRead).
    static void settleLeaf(void* records, const btBroadphaseProxy& proxy);

private:
    std::vector<std::unique_ptr<std::array<BodyRecord, kPageSize>>> pages_;
    std::vector<std::unique_ptr<std::array<KinematicPoses, kPageSize>>> posePages_;
    size_t size_ = 0;
};

// Square cells over the ground (x and z), at most 256 a side: a wider spread shares its edge cells.
// Items are binned by a point each; a box on the ground visits the items of the cells it covers.
struct GroundCells {
    static constexpr float kCell = 2;  // metres
    float minX = 0, minZ = 0;
    size_t nx = 1, nz = 1;
    std::vector<uint32_t> start;  // the items of cell c are [start[c], start[c + 1])

    void fit(float loX, float hiX, float loZ, float hiZ) {
        minX = loX, minZ = loZ;
        nx = static_cast<size_t>(std::clamp((hiX - loX) / kCell, 0.0f, 255.0f)) + 1;
        nz = static_cast<size_t>(std::clamp((hiZ - loZ) / kCell, 0.0f, 255.0f)) + 1;
    }
    size_t column(float x) const {
        return static_cast<size_t>(std::clamp((x - minX) / kCell, 0.0f, static_cast<float>(nx - 1)));
    }
    size_t row(float z) const {
        return static_cast<size_t>(std::clamp((z - minZ) / kCell, 0.0f, static_cast<float>(nz - 1)));
    }
    size_t cellAt(float x, float z) const { return row(z) * nx + column(x); }
    // each(put) calls put(x, z, item) for every item, the same way both times it is called: once
    // to count the cells, once to fill them (in that order within each cell). `fill`: scratch.
    template <class Item, class Each>
    void bin(std::vector<Item>& items, std::vector<uint32_t>& fill, Each&& each) {
        start.assign(nx * nz + 1, 0);
        each([&](float x, float z, const Item&) { ++start[cellAt(x, z) + 1]; });
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        items.resize(start.back());
        fill.assign(start.begin(), start.end() - 1);
        each([&](float x, float z, const Item& item) { items[fill[cellAt(x, z)]++] = item; });
    }
    // fn(k) for each item k in the cells the box covers.
    template <class Fn>
    void visit(float loX, float hiX, float loZ, float hiZ, Fn&& fn) const {
        for (size_t cz = row(loZ), z1 = row(hiZ); cz <= z1; ++cz)
            for (size_t cx = column(loX), x1 = column(hiX); cx <= x1; ++cx)
                for (uint32_t k = start[cz * nx + cx]; k < start[cz * nx + cx + 1]; ++k) fn(k);
    }
};

struct PhysicsWorld::Impl {
    // Construction order; C++ destroys them in reverse, the order Bullet needs. The pair cache
    // points at the filter, so the filter comes first.
    LayerPairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    OrderedPairCache pairs;
    CrowdBroadphase broadphase{filter, pairs};  // the filter decides its pairs too
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};

    BodyRecords records;  // indexed by slot
    std::deque<uint16_t> freeSlots;   // oldest first, so generations are spent evenly
    size_t liveBodies = 0;
    std::vector<uint16_t> queuedForceSlots;
    std::vector<uint16_t> staleBounds;
    PairSet touching;     // pairs in contact after the previous step
    PairSet touchingNow;  // scratch for the step being gathered
    std::vector<ContactEvent> events;

    Impl(PairSearch search, CrowdBounds bounds);
    ~Impl();

    bool isValid(BodyId id) const;
    // Throws std::invalid_argument naming the caller when id is not a live body.
    uint32_t checkedSlot(BodyId id, const char* caller) const;
    BodyRecord& checked(BodyId id, const char* caller) { return records[checkedSlot(id, caller)]; }
    const BodyRecord& checked(BodyId id, const char* caller) const { return records[checkedSlot(id, caller)]; }
    BodyId idOf(const btCollisionObject& o) const {
        const auto slot = static_cast<uint32_t>(slotOf(o));
        return makeId(slot, records[slot].generation);
    }
    bool inSimulation(BodyId id) const { return isValid(id) && records[id & (kMaxSlots - 1)].inWorld; }
    bool partSwitchedOff(BodyId id, uint64_t owner) const {
        const auto& off = records[id & (kMaxSlots - 1)].ownersOff;
        return !off.empty() && std::find(off.begin(), off.end(), owner) != off.end();
    }

    uint32_t takeSlot();
    void addToWorld(BodyRecord& r);
    void removeFromWorld(BodyRecord& r);
    // Makes Bullet's flags, mass, gravity and activation match the record. Only while removed.
    void applyMotionType(BodyRecord& r);
    void applyGravity(BodyRecord& r);
    // Takes the body out, reconfigures it and puts it back, so the broadphase re-filters its pairs.
    void rebuild(BodyRecord& r);

    // Bounds are refreshed lazily: a crowd moved by setPose every frame would otherwise pay twice,
    // once in setPose and again in the step. Queries refresh all of them; the step only those it
    // would not refresh itself (bodies that are not awake).
    void markBoundsStale(BodyRecord& r, uint32_t slot);
    void refreshBounds(bool onlyAsleep);

    // With CrowdBounds::WhereMet, a kinematic body moved by setPose (one of the crowd, or a mover: a
    // trigger volume) owes its bounds until something can meet it: a query passing within its reach
    // (for a mover, only a query that sees triggers), or (before a step) a body that pairs with its
    // class or a pair it is in. Until then its old leaf stays in the tree; the leaf it is owed is
    // worked out at each move by the broadphase's own rule, as the bounds refresh would have it, and
    // put in when it is paid. So every pair begins and ends as it would with every move refreshed,
    // and no hit, overlap or contact can come from a body out of everything's reach.
    struct OwedBounds {
        float x, y, z;        // the body's origin as last moved
        float reach;          // of its shape about the origin
        float lx, ly, lz, lr; // a sphere holding the leaf it is owed
        float tx, ty, tz, tr; // a sphere holding its leaf in the tree
        uint32_t groupBits;
        uint32_t slot;
        uint32_t epoch = 0;   // moveEpoch of its last move
        bool differs = false;           // the leaf it is owed is not the one in the tree
        bool committedDiffers = false;  // `differs` before this epoch's change
        bool changedThisEpoch = false;  // its move since the last refresh changed the owed leaf
        bool mover = false;             // a trigger volume: met by the movers' seekers, not the crowd's
    };
    // Beside each OwedBounds: the pose its bounds were last worked out at, and how far any side of
    // those bounds lies inside the leaf it is owed. A move that cannot reach that far (by its shift
    // and turn) keeps the leaf, as the broadphase's rule would, without working out its bounds.
    struct OwedAnchor {
        float ox, oy, oz;
        float basis[9];
        float slack;   // metres; 0 when the bounds touch the leaf
        float turnReach;
        bool holds(const btTransform& pose) const;
        void set(const btTransform& pose, const btVector3& lo, const btVector3& hi, const btDbvtVolume& leaf, float turn);
    };
    struct OwedLeaf {         // beside each OwedBounds, read when its leaf changes or is paid
        btDbvtVolume owed;    // the leaf the refreshes since would have given it
        btDbvtVolume committed;  // `owed` before this epoch's change
        btDbvtVolume inTree;  // the leaf it still has
    };
    // A body that pairs with the crowd or the movers: a capsule from `a` to `b` holding its leaf now
    // and wherever the coming step can take it.
    struct StepReach {
        btVector3 a, b;
        btScalar radius;
        uint32_t meetsCrowd;   // the crowd's layers it pairs with (0: it is no seeker of the crowd)
        uint32_t meetsMovers;  // the movers' layers it pairs with
    };
    bool crowdBoundsWhereMet = false;
    std::vector<OwedBounds> owedBounds;
    std::vector<uint32_t> addedOwing;  // slots of crowd bodies and movers added since the last step
    std::vector<OwedLeaf> owedLeaves;
    std::vector<OwedAnchor> owedAnchors;
    std::vector<StepReach> stepReaches;  // scratch of payOwedForStep, with the grid below
    std::vector<const btDbvtProxy*> reachOwners;  // the movers' seekers, by their reaches
    GroundCells stepCells;
    std::vector<uint32_t> cellFill, cellItems, dueSlots;
    std::vector<uint8_t> payNow;
    // The owed bodies by where they stand, for the queries (a projectiles' pass casts many times
    // over much the same moves): items are an entry's index and slot when it was built. Bodies moved
    // or added since are listed aside and looked at one by one, until they are many.
    struct QueryGrid {
        GroundCells cells;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        std::vector<uint32_t> movedSince;  // slots, perhaps twice
        bool valid = false;
    } queryGrid;
    std::vector<uint32_t> dueIndices;  // scratch of payOwedAlong
    // Pays the entries at these places (any order) in the order payOwedBounds would have.
    void payInWalkOrder(std::vector<uint32_t>& due);
    WalkOrder walkOrder;
    float maxOwingReach = 0;             // the largest reach of any crowd body or mover added so far
    // Refreshes happen at each query and step; moves between two refreshes count as their last.
    uint32_t moveEpoch = 1;
    int leavesChangedThisEpoch = 0;  // owed leaves the moves since the last refresh changed
    bool crowdCleanupOwed = false;   // a refresh since the last step changed a leaf: the step cleans up
    void oweBounds(BodyRecord& r, uint32_t slot);
    // Drops its entry; `removed`: it leaves the world, so its last move never reached the tree.
    void forgetOwed(BodyRecord& r, bool removed);
    void payOwed(BodyRecord& r);
    // A refresh: the moves made so far are settled.
    void closeMoves();
    // Pays the bounds of every owed body that near(entry) says something can meet, in list order.
    template <class Near>
    void payOwedBounds(Near&& near);
    // What a query along from..to with a sphere of `radius` (0: a ray) on `layerMask` may meet;
    // trigger volumes only for a query that sees them.
    void payOwedAlong(const btVector3& from, const btVector3& to, float radius, uint32_t layerMask, bool hitTriggers);
    // What the bodies that pair with the crowd or the movers may meet in the coming step of dt seconds.
    void payOwedForStep(float dt);

    // Stamps every part's shape with its layer (or kPartOff) and this world's filter.
    void stampParts(BodyRecord& r);

    // The body's linear and angular velocity; a kinematic body's as Bullet's every-step save gives it.
    void velocities(const BodyRecord& r, btVector3& linear, btVector3& angular) const {
        if (crowdBoundsWhereMet && r.inWorld && r.body->isKinematicObject()) {
            kinematicVelocity(r, posesNow(r), world.stamp, world.lastStep, linear, angular);
            return;
        }
        linear = r.body->getLinearVelocity();
        angular = r.body->getAngularVelocity();
    }
    // Its poses as they are now (settled or not), for kinematicVelocity.
    KinematicPoses posesNow(const BodyRecord& r) const {
        const auto slot = static_cast<size_t>(slotOf(*r.body));
        return {records.worldOf(r, slot), records.interpOf(r, slot), records.poses(slot).before};
    }
    // A crowd body or mover moved to `to` while its bounds are owed: its poses are kept aside
    // (BodyRecords::poses) and Bullet's body is not touched.
    void moveOwing(BodyRecord& r, uint32_t slot, const btTransform& to);
    // A kinematic body put in the world or taken out while velocities are saved lazily.
    void kinematicAdded(BodyRecord& r);
    void kinematicRemoved(BodyRecord& r);

    void applyQueuedForces();
    void rememberVelocities();
    void gatherContacts();
};

}  // namespace engine
