// Scene queries over the Bullet world: ray casts, sphere casts and sphere overlaps.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet_world.hpp"

namespace engine {

namespace {

// A body and one of its parts (-1: the body that is no compound).
struct PartRef {
    const btCollisionObject* object = nullptr;
    int part = -1;
    // Equality covers both fields, so two parts of one compound are different entries in the
    // std::find searches below.
    bool operator==(const PartRef&) const = default;
};

// What a query may see: layers in the mask, triggers only when asked, never the excluded parts.
// Bodies pass or fail by the layers of all their parts; each part then by its own layer.
struct QueryFilter {
    uint32_t layerMask = kAllLayers;
    bool hitTriggers = false;
    // Borrowed, not owned: the list must outlive the query that uses the filter. Null excludes
    // nothing.
    const std::vector<PartRef>* excluded = nullptr;

    // Runs through needsCollision, once for a whole body and before its shapes are tested. The
    // overrides replace Bullet's own group and mask check, so this alone decides which bodies are
    // looked at.
    bool accepts(const btBroadphaseProxy* proxy) const {
        const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // One shared bit is enough here. A body whose group is 36 (bits 2 and 5) passes a mask of
        // 32, and acceptsPart then refuses its parts on layer 2.
        if ((layerMask & static_cast<uint32_t>(proxy->m_collisionFilterGroup)) == 0) return false;
        if (!hitTriggers && isTriggerBody(o)) return false;
        // A body excluded whole (one that is no compound) costs no narrowphase: a sweep from inside
        // a body, the caster's own above all, would otherwise pay for a deep penetration test.
        return excluded == nullptr || std::find(excluded->begin(), excluded->end(), PartRef{&o, -1}) == excluded->end();
    }
    bool acceptsPart(const btCollisionObject& o, int part) const {
        const int layer = partShape(o, part)->getUserIndex();
        // A negative index other than kPartOff means the part names no layer of its own, so the
        // body's group has already decided. Testing for it first also keeps the shift count from
        // being negative.
        if (layer == kPartOff || (layer >= 0 && ((layerMask >> layer) & 1u) == 0)) return false;
        return excluded == nullptr || std::find(excluded->begin(), excluded->end(), PartRef{&o, part}) == excluded->end();
    }
};

// Bullet leaves the info null for a plain convex shape and puts the child's index in
// m_triangleIndex for a compound. The null case is passed on as -1.
int shapePart(const btCollisionObject& o, const btCollisionWorld::LocalShapeInfo* info) {
    return partIndex(o, info ? info->m_triangleIndex : -1);
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    int part = -1;
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int p = shapePart(*r.m_collisionObject, r.m_localShapeInfo);
        // Returning the fraction unchanged lets the ray go on as if the part were not there: a
        // refused part at 0.2 does not hide an accepted one at 0.6.
        if (!filter.acceptsPart(*r.m_collisionObject, p)) return m_closestHitFraction;
        // Bullet reports a further hit only if it is no farther than the current one, so each
        // accepted hit replaces the last and part stays in step with the stored object. After hits
        // at 0.6 and then 0.3, both describe the one at 0.3.
        part = p;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct AllRays final : btCollisionWorld::AllHitsRayResultCallback {
    QueryFilter filter;
    std::vector<int> parts;  // parallel to m_collisionObjects
    AllRays(const btVector3& from, const btVector3& to, QueryFilter f)
        : AllHitsRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int p = shapePart(*r.m_collisionObject, r.m_localShapeInfo);
        if (!filter.acceptsPart(*r.m_collisionObject, p)) return m_closestHitFraction;
        // Pushed once for each hit the base class stores, and only after the filter. A push
        // without the base call, or the reverse, would shift every later index and give hits the
        // wrong owner.
        parts.push_back(p);
        // The base class returns its fraction unshortened, so hits behind this one are still
        // reported.
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    int part = -1;
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int p = shapePart(*r.m_hitCollisionObject, r.m_localShapeInfo);
        // The filter works per part, so a compound with one excluded child can still be hit on its
        // other children.
        if (!filter.acceptsPart(*r.m_hitCollisionObject, p)) return m_closestHitFraction;
        part = p;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Collects each part that truly overlaps the query object (Bullet also reports near misses).
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* query;
    // The caller's list, appended to and never cleared here.
    std::vector<PartRef>& found;
    OverlapCollector(QueryFilter f, const btCollisionObject* q, std::vector<PartRef>& out)
        : filter(f), query(q), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The distance is negative when the shapes penetrate and zero when they just touch, so
        // touching counts as overlap.
        if (cp.getDistance() > 0) return 0;
        // The query object can arrive on either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        // The wrapper's index is the child's index inside a compound and -1 for a shape that
        // stands alone, while getCollisionObject gives the whole body in both cases.
        const PartRef ref{other->getCollisionObject(), partIndex(*other->getCollisionObject(), other->m_index)};
        if (!filter.acceptsPart(*ref.object, ref.part)) return 0;
        // One part can yield several contact points, so it is listed only at its first.
        if (std::find(found.begin(), found.end(), ref) == found.end()) found.push_back(ref);
        return 0;
    }
};

// The ray a query walks along, or nothing when it cannot go anywhere.
struct Segment {
    btVector3 from, to;
};

std::optional<Segment> segmentOf(Vec3 origin, Vec3 direction, float maxDistance) {
    const Vec3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance fails too. An infinite one is refused
    // because multiplying it by a zero component of the direction would give a NaN end point.
    if (dir == Vec3{} || !(maxDistance > 0) || !std::isfinite(maxDistance)) return std::nullopt;
    // The direction has unit length, so the segment is exactly maxDistance long and a hit fraction
    // times maxDistance is the distance travelled. Direction (0, 0, 2) with maxDistance 10 ends 10
    // along z, not 20.
    return Segment{toBt(origin), toBt(origin + dir * maxDistance)};
}

void checkRadius(float radius, const char* caller) {
    // The finite test comes first because NaN would slip past the comparison with zero.
    if (!std::isfinite(radius) || radius <= 0)
        throw std::invalid_argument(std::string(caller) + ": radius must be positive metres; got " +
                                    std::to_string(radius));
}

RayHit makeHit(const PhysicsWorld::Impl& w, const btCollisionObject& o, int part, const btVector3& point,
               const btVector3& normal, float distance) {
    const BodyId id = w.idOf(o);
    // The low bits of the id select the record, which works as long as kMaxSlots is a power of
    // two. The user value is read per part, since parts of one body can belong to different
    // owners.
    return {id, w.records[id & (kMaxSlots - 1)].partUser(part), fromBt(point), fromBt(normal.normalized()), distance};
}

// Bodies overlapping a sphere, found with a contact test against a throwaway collision object.
void overlapping(btCollisionWorld& world, Vec3 center, float radius, QueryFilter filter,
                 std::vector<PartRef>& out) {
    // The probe keeps a bare pointer to this shape, so the shape is declared first and destroyed
    // last. The probe is never added to the world, so other queries cannot meet it.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector collector(filter, &probe, out);
    world.contactTest(&probe, collector);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::rayCast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) const {
    const auto seg = segmentOf(origin, direction, maxDistance);
    if (!seg) return std::nullopt;
    // Each query here makes these two calls, in this order, before it reads the Bullet world. The
    // second gets the same segment, mask and trigger flag as the query itself, with radius 0 for a
    // ray; keep them matched when changing either.
    impl_->refreshBounds(false);
    impl_->payOwedAlong(seg->from, seg->to, 0, layerMask, hitTriggers);
    ClosestRay ray(seg->from, seg->to, QueryFilter{layerMask, hitTriggers, nullptr});
    impl_->world.rayTest(seg->from, seg->to, ray);
    if (!ray.hasHit()) return std::nullopt;
    return makeHit(*impl_, *ray.m_collisionObject, ray.part, ray.m_hitPointWorld, ray.m_hitNormalWorld,
                   ray.m_closestHitFraction * maxDistance);
}

std::vector<RayHit> PhysicsWorld::rayCastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                             bool hitTriggers) const {
    std::vector<RayHit> hits;
    const auto seg = segmentOf(origin, direction, maxDistance);
    if (!seg) return hits;
    impl_->refreshBounds(false);
    impl_->payOwedAlong(seg->from, seg->to, 0, layerMask, hitTriggers);
    AllRays rays(seg->from, seg->to, QueryFilter{layerMask, hitTriggers, nullptr});
    impl_->world.rayTest(seg->from, seg->to, rays);
    for (int i = 0; i < rays.m_collisionObjects.size(); ++i)
        hits.push_back(makeHit(*impl_, *rays.m_collisionObjects[i], rays.parts[static_cast<size_t>(i)], rays.m_hitPointWorld[i],
                               rays.m_hitNormalWorld[i], rays.m_hitFractions[i] * maxDistance));
    // A compound is hit once per child: keep each body's nearest hit, per owner of its parts.
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) { return x.distance < y.distance; });
    std::vector<std::pair<BodyId, uint64_t>> seen;
    // Relies on the sort above: the first hit with a given key is the nearest, and later ones go.
    // Hits at 2 and 3 on one owner's parts and at 4 on another owner's part of the same body leave
    // those at 2 and 4. The key list is captured by reference, so copies of the predicate share
    // it.
    std::erase_if(hits, [&seen](const RayHit& h) {
        const std::pair<BodyId, uint64_t> key{h.body, h.userData};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return true;
        seen.push_back(key);
        return false;
    });
    return hits;
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               uint32_t layerMask, bool hitTriggers) const {
    // Checked before the segment, so a bad radius throws even when the direction is zero.
    checkRadius(radius, "PhysicsWorld::sphereCast");
    const auto seg = segmentOf(origin, direction, maxDistance);
    if (!seg) return std::nullopt;
    Impl& w = *impl_;
    w.refreshBounds(false);
    w.payOwedAlong(seg->from, seg->to, radius, layerMask, hitTriggers);
    const QueryFilter visible{layerMask, hitTriggers, nullptr};

    // What the sphere already overlaps where it starts is not something it runs into.
    std::vector<PartRef> alreadyInside;
    // Must be filled before the sweep, whose filter points at this list. It holds parts, not
    // bodies, so a compound overlapped by one child can still be run into through another.
    overlapping(w.world, origin, radius, visible, alreadyInside);

    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), seg->from);
    const btTransform to(btQuaternion::getIdentity(), seg->to);
    ClosestSweep sweep(seg->from, seg->to, QueryFilter{layerMask, hitTriggers, &alreadyInside});
    w.world.convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travels, not how far away the contact point
    // lies. With radius 0.5, maxDistance 20 and a wall 10 ahead, the fraction is about 0.475 and
    // the distance about 9.5.
    return makeHit(w, *sweep.m_hitCollisionObject, sweep.part, sweep.m_hitPointWorld, sweep.m_hitNormalWorld,
                   sweep.m_closestHitFraction * maxDistance);
}

namespace {
// The parts overlapping a sphere, for the two overlap queries.
std::vector<PartRef> overlappingParts(PhysicsWorld::Impl& w, Vec3 center, float radius, uint32_t layerMask,
                                      bool hitTriggers, const char* caller) {
    checkRadius(radius, caller);
    w.refreshBounds(false);
    // Start and end are the same point, so the radius alone gives the reach.
    w.payOwedAlong(toBt(center), toBt(center), radius, layerMask, hitTriggers);
    std::vector<PartRef> found;
    overlapping(w.world, center, radius, QueryFilter{layerMask, hitTriggers, nullptr}, found);
    return found;
}
}  // namespace

std::vector<BodyId> PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                bool hitTriggers) const {
    std::vector<BodyId> ids;
    // A compound touched on several parts appears once per part in the list, but its id is
    // returned once.
    for (const PartRef& p : overlappingParts(*impl_, center, radius, layerMask, hitTriggers, "PhysicsWorld::overlapSphere"))
        if (const BodyId id = impl_->idOf(*p.object); std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

std::vector<uint64_t> PhysicsWorld::overlapSphereOwners(Vec3 center, float radius, uint32_t layerMask,
                                                        bool hitTriggers) const {
    std::vector<uint64_t> owners;
    for (const PartRef& p :
         overlappingParts(*impl_, center, radius, layerMask, hitTriggers, "PhysicsWorld::overlapSphereOwners")) {
        // Uses the part's own user value, so one compound can yield several owners, and two bodies
        // carrying the same value yield one.
        const uint64_t owner = impl_->records[impl_->idOf(*p.object) & (kMaxSlots - 1)].partUser(p.part);
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    return owners;
}

}  // namespace engine
