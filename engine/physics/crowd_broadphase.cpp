// The broadphase that keeps the kinematic crowd out of Bullet's self-colliding moving set.
#include "engine/physics/crowd_broadphase.hpp"

#include <algorithm>
#include <new>

#include "engine/physics/bullet_world.hpp"

namespace engine {

namespace {

// Marks a crowd proxy: Bullet's own stages are 0..STAGECOUNT, so none of its lists holds this one.
constexpr int kCrowdStage = btDbvtBroadphase::STAGECOUNT + 1;

// Adds a pair of the seeker with every crowd leaf its bounds overlap; the cache asks the filter first.
struct SeekerCollider final : btDbvt::ICollide {
    btOverlappingPairCache& cache;
    btBroadphaseProxy* seeker;
    int found = 0;
    SeekerCollider(btOverlappingPairCache& c, btBroadphaseProxy* s) : cache(c), seeker(s) {}
    void Process(const btDbvtNode* leaf) override {
        cache.addOverlappingPair(seeker, static_cast<btBroadphaseProxy*>(leaf->data));
        ++found;
    }
};

struct RayLeaves final : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit RayLeaves(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct AabbLeaves final : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit AabbLeaves(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

CrowdBroadphase::~CrowdBroadphase() {
    // The world removes its objects before the broadphase goes; anything left is freed with its leaf.
    struct Free final : btDbvt::ICollide {
        void Process(const btDbvtNode* leaf) override { btAlignedFree(leaf->data); }
    } free;
    if (crowd_.m_root != nullptr) crowd_.collideTV(crowd_.m_root, crowd_.m_root->volume, free);
}

bool CrowdBroadphase::isCrowd(const btCollisionObject& o) { return o.isKinematicObject() && !isTriggerBody(o); }

bool CrowdBroadphase::isSeeker(const btCollisionObject& o) {
    // A static solid body pairs with no kinematic solid one; everything else in Bullet's sets may.
    return !isCrowd(o) && !(isStaticBody(o) && !isTriggerBody(o));
}

bool CrowdBroadphase::inCrowd(const btBroadphaseProxy* proxy) const {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kCrowdStage;
}

btBroadphaseProxy* CrowdBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    const auto& o = *static_cast<const btCollisionObject*>(userPtr);
    if (!isCrowd(o)) {
        btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                                 collisionFilterGroup, collisionFilterMask, dispatcher);
        if (isSeeker(o)) seekers_.push_back(static_cast<btDbvtProxy*>(proxy));
        return proxy;
    }
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = kCrowdStage;
    proxy->m_uniqueId = ++m_gid;  // one counter for both trees: pairs keep the order Bullet gives them
    proxy->leaf = crowd_.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    crowdLayerBits_ |= static_cast<uint32_t>(collisionFilterGroup);
    return proxy;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != kCrowdStage) {
        if (auto it = std::find(seekers_.begin(), seekers_.end(), proxy); it != seekers_.end()) seekers_.erase(it);
        btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
        return;
    }
    crowd_.remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void CrowdBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != kCrowdStage) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // As Bullet keeps its moving set: a leaf a little larger than the body, moved only when the body
    // leaves it, so a walker costs a tree update every few steps instead of every step.
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (Intersect(proxy->leaf->volume, aabb)) {
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        for (int axis = 0; axis < 3; ++axis)
            if (delta[axis] < 0) velocity[axis] = -velocity[axis];
        if (crowd_.update(proxy->leaf, aabb, velocity, gDbvtMargin)) m_needcleanup = true;
    } else {
        crowd_.update(proxy->leaf, aabb);
        m_needcleanup = true;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's own sets first (their pairs, and the clean-up of pairs whose leaves parted, crowd
    // pairs included: a crowd proxy is a btDbvtProxy with a leaf like any other).
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (crowd_.m_root == nullptr) return;
    for (btDbvtProxy* seeker : seekers_) {
        // Layers that can never meet the crowd spare the lookup (shield triggers among walkers).
        if (!filter_.layerBitsCollide(static_cast<uint32_t>(seeker->m_collisionFilterGroup), crowdLayerBits_))
            continue;
        SeekerCollider collider(*m_paircache, seeker);
        crowd_.collideTV(crowd_.m_root, seeker->leaf->volume, collider);
        m_newpairs += collider.found;
    }
}

void CrowdBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    if (crowd_.m_root != nullptr) {
        RayLeaves leaves(rayCallback);
        crowd_.rayTestInternal(crowd_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                               rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, leaves);
    }
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void CrowdBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    if (crowd_.m_root != nullptr) {
        AabbLeaves leaves(callback);
        crowd_.collideTV(crowd_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), leaves);
    }
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void CrowdBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (crowd_.m_root == nullptr) return;
    const btDbvtVolume& v = crowd_.m_root->volume;
    if (m_sets[0].m_root == nullptr && m_sets[1].m_root == nullptr) {
        aabbMin = v.Mins();
        aabbMax = v.Maxs();
        return;
    }
    aabbMin.setMin(v.Mins());
    aabbMax.setMax(v.Maxs());
}

void CrowdBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet's reset only happens with no proxies at all; the crowd must be empty too.
    if (crowd_.m_leaves == 0) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine
