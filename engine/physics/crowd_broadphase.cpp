// The broadphase that keeps the kinematic crowd out of Bullet's self-colliding moving set.
#include "engine/physics/crowd_broadphase.hpp"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "engine/physics/bullet_world.hpp"

namespace engine {

namespace {

// Mark the proxies of the two own trees: Bullet's own stages are 0..STAGECOUNT, so none of its lists
// holds these.
constexpr int kCrowdStage = btDbvtBroadphase::STAGECOUNT + 1;
constexpr int kMoverStage = btDbvtBroadphase::STAGECOUNT + 2;
// Metres a mover's leaf reaches beyond its bounds. Walkers move a few centimetres a step: Bullet's
// 5 cm margin makes every other step a tree update for each of them, while this wider one lets a
// volume walk several steps inside its leaf. Only the few bodies that meet a mover's layers ever
// look at these leaves, and a larger leaf only makes a pair whose bounds are then tested exactly.
constexpr btScalar kMoverMargin = btScalar(0.3);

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

// Adds a pair for every two leaves whose volumes overlap (the movers among themselves).
struct PairCollider final : btDbvt::ICollide {
    btOverlappingPairCache& cache;
    int found = 0;
    explicit PairCollider(btOverlappingPairCache& c) : cache(c) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        cache.addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data), static_cast<btBroadphaseProxy*>(b->data));
        ++found;
    }
};

// Hands each leaf of an own tree a query meets to its callback, after the leaf-read hook.
template <class Callback>
struct QueryLeaves final : btDbvt::ICollide {
    Callback& callback;
    CrowdBroadphase::LeafRead read;
    void* context;
    QueryLeaves(Callback& c, CrowdBroadphase::LeafRead r, void* ctx) : callback(c), read(r), context(ctx) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (read != nullptr) read(context, *proxy);
        callback.process(proxy);
    }
};

}  // namespace

namespace {

// The hash btHashedOverlappingPairCache files a pair under (Thomas Wang's), so that the chains
// rebuilt below are the ones its lookups walk.
unsigned int pairHash(unsigned int uid0, unsigned int uid1) {
    unsigned int key = uid0 | (uid1 << 16);
    key += ~(key << 15);
    key ^= (key >> 10);
    key += (key << 3);
    key ^= (key >> 6);
    key += ~(key << 11);
    key ^= (key >> 16);
    return key;
}

}  // namespace

void OrderedPairCache::sortByIds() {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int n = pairs.size();
    if (n < 2) return;
    // Each pair's ids read once (the proxies are far apart in memory), then the pairs moved once.
    keys_.resize(static_cast<size_t>(n));
    bool inOrder = true;
    for (int i = 0; i < n; ++i) {
        keys_[static_cast<size_t>(i)] = {pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId, i};
        if (i > 0) {
            const Key& a = keys_[static_cast<size_t>(i - 1)];
            const Key& b = keys_[static_cast<size_t>(i)];
            inOrder = inOrder && (a.uid0 < b.uid0 || (a.uid0 == b.uid0 && a.uid1 < b.uid1));
        }
    }
    if (inOrder) return;
    std::sort(keys_.begin(), keys_.end(),
              [](const Key& a, const Key& b) { return a.uid0 != b.uid0 ? a.uid0 < b.uid0 : a.uid1 < b.uid1; });
    sorted_.resize(n);
    for (int i = 0; i < n; ++i) sorted_[i] = pairs[keys_[static_cast<size_t>(i)].index];
    for (int i = 0; i < n; ++i) pairs[i] = sorted_[i];
    // The hash chains name pairs by their place in the array: link them again, as the cache does
    // when it grows.
    for (int i = 0; i < m_hashTable.size(); ++i) m_hashTable[i] = BT_NULL_PAIR;
    const unsigned int mask = static_cast<unsigned int>(pairs.capacity() - 1);
    for (int i = 0; i < n; ++i) {
        const unsigned int h = pairHash(static_cast<unsigned int>(pairs[i].m_pProxy0->getUid()),
                                        static_cast<unsigned int>(pairs[i].m_pProxy1->getUid())) & mask;
        m_next[i] = m_hashTable[static_cast<int>(h)];
        m_hashTable[static_cast<int>(h)] = i;
    }
}

CrowdBroadphase::~CrowdBroadphase() {
    // The world removes its objects before the broadphase goes; anything left is freed with its leaf.
    struct Free final : btDbvt::ICollide {
        void Process(const btDbvtNode* leaf) override { btAlignedFree(leaf->data); }
    } free;
    if (crowd_.m_root != nullptr) crowd_.collideTV(crowd_.m_root, crowd_.m_root->volume, free);
    if (movers_.m_root != nullptr) movers_.collideTV(movers_.m_root, movers_.m_root->volume, free);
}

bool CrowdBroadphase::isCrowd(const btCollisionObject& o) { return o.isKinematicObject() && !isTriggerBody(o); }

bool CrowdBroadphase::isMover(const btCollisionObject& o) { return o.isKinematicObject() && isTriggerBody(o); }

bool CrowdBroadphase::isSeeker(const btCollisionObject& o) {
    // A static solid body pairs with no kinematic solid one; everything else in Bullet's sets may.
    return !isCrowd(o) && !(isStaticBody(o) && !isTriggerBody(o));
}

bool CrowdBroadphase::inCrowd(const btBroadphaseProxy* proxy) const {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kCrowdStage;
}

bool CrowdBroadphase::meetsCrowd(const btBroadphaseProxy& seeker) const {
    // Layers that can never meet the crowd spare the lookup (shield triggers among walkers).
    return filter_.layerBitsCollide(static_cast<uint32_t>(seeker.m_collisionFilterGroup), crowdLayerBits_);
}

bool CrowdBroadphase::meetsMovers(const btBroadphaseProxy& proxy) const {
    return filter_.layerBitsCollide(static_cast<uint32_t>(proxy.m_collisionFilterGroup), moverLayerBits_);
}

bool CrowdBroadphase::moversMeetCrowd() const { return filter_.layerBitsCollide(moverLayerBits_, crowdLayerBits_); }

bool CrowdBroadphase::moversSeek() const {
    return filter_.layerBitsCollide(moverLayerBits_, crowdLayerBits_ | moverLayerBits_);
}

bool CrowdBroadphase::inMovers(const btBroadphaseProxy* proxy) const {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kMoverStage;
}

btDbvt* CrowdBroadphase::ownTree(const btDbvtProxy& proxy) {
    if (proxy.stage == kCrowdStage) return &crowd_;
    if (proxy.stage == kMoverStage) return &movers_;
    return nullptr;
}

btBroadphaseProxy* CrowdBroadphase::createOwnProxy(btDbvt& tree, int stage, const btVector3& aabbMin,
                                                   const btVector3& aabbMax, void* userPtr, int collisionFilterGroup,
                                                   int collisionFilterMask) {
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = stage;
    proxy->m_uniqueId = ++m_gid;  // one counter for all trees: pairs keep the order Bullet gives them
    proxy->leaf = tree.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    return proxy;
}

btBroadphaseProxy* CrowdBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    const auto& o = *static_cast<const btCollisionObject*>(userPtr);
    if (isCrowd(o)) {
        crowdLayerBits_ |= static_cast<uint32_t>(collisionFilterGroup);
        return createOwnProxy(crowd_, kCrowdStage, aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    }
    if (isMover(o)) {
        moverLayerBits_ |= static_cast<uint32_t>(collisionFilterGroup);
        btBroadphaseProxy* proxy =
            createOwnProxy(movers_, kMoverStage, aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
        moverSeekers_.push_back(static_cast<btDbvtProxy*>(proxy));  // it meets the crowd as any trigger does
        return proxy;
    }
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    others_.push_back(static_cast<btDbvtProxy*>(proxy));
    if (isSeeker(o)) seekers_.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void CrowdBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    auto& seekers = proxy->stage == kMoverStage ? moverSeekers_ : seekers_;
    if (auto it = std::find(seekers.begin(), seekers.end(), proxy); it != seekers.end()) seekers.erase(it);
    btDbvt* tree = ownTree(*proxy);
    if (tree == nullptr) {
        if (auto it = std::find(others_.begin(), others_.end(), proxy); it != others_.end()) others_.erase(it);
        btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
        return;
    }
    tree->remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void CrowdBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    btDbvt* tree = ownTree(*proxy);
    if (tree == nullptr) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    btDbvtVolume leaf = proxy->leaf->volume;
    if (nextLeaf(leaf, proxy->m_aabbMin, proxy->m_aabbMax, aabbMin, aabbMax, leafMargin(tree == &movers_))) {
        tree->update(proxy->leaf, leaf);
        m_needcleanup = true;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

bool CrowdBroadphase::nextLeaf(btDbvtVolume& leaf, const btVector3& lastMin, const btVector3& lastMax,
                               const btVector3& aabbMin, const btVector3& aabbMax, btScalar margin) const {
    // As Bullet keeps its moving set: a leaf a little larger than the body, moved only when the body
    // leaves it, so a walker costs a tree update every few steps instead of every step.
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (!Intersect(leaf, aabb)) {
        leaf = aabb;
        return true;
    }
    if (leaf.Contain(aabb)) return false;
    const btVector3 delta = aabbMin - lastMin;
    btVector3 velocity(((lastMax - lastMin) / 2) * m_prediction);
    for (int axis = 0; axis < 3; ++axis)
        if (delta[axis] < 0) velocity[axis] = -velocity[axis];
    aabb.Expand(btVector3(margin, margin, margin));
    aabb.SignedExpand(velocity);
    leaf = aabb;
    return true;
}

btScalar CrowdBroadphase::leafMargin(bool mover) { return mover ? kMoverMargin : gDbvtMargin; }

void CrowdBroadphase::placeOwnLeaf(btBroadphaseProxy* absproxy, const btDbvtVolume& leaf, const btVector3& aabbMin,
                                   const btVector3& aabbMax, bool moved) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (moved) {
        btDbvtVolume volume = leaf;
        ownTree(*proxy)->update(proxy->leaf, volume);
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void CrowdBroadphase::collideMovers() {
    if (movers_.m_root == nullptr) return;
    // Each of Bullet's proxies (dynamic bodies, scenery, other volumes) looks itself up among the
    // movers, as Bullet's moving set would have met them; then the movers among themselves.
    for (btDbvtProxy* other : others_) {
        if (!meetsMovers(*other)) continue;
        SeekerCollider collider(*m_paircache, other);
        movers_.collideTV(movers_.m_root, other->leaf->volume, collider);
        m_newpairs += collider.found;
    }
    if (filter_.layerBitsCollide(moverLayerBits_, moverLayerBits_)) {
        PairCollider collider(*m_paircache);
        movers_.collideTTpersistentStack(movers_.m_root, movers_.m_root, collider);
        m_newpairs += collider.found;
    }
}

void CrowdBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet's own sets first (their pairs, and the clean-up of pairs whose leaves parted, the own
    // trees' pairs included: their proxies are btDbvtProxy with a leaf like any other).
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    collideMovers();
    forEachCrowdSeeker([&](const btDbvtProxy& seeker) {
        SeekerCollider collider(*m_paircache, const_cast<btDbvtProxy*>(&seeker));
        crowd_.collideTV(crowd_.m_root, seeker.leaf->volume, collider);
        m_newpairs += collider.found;
    });
    pairs_.sortByIds();
}

void CrowdBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    if (crowd_.m_root != nullptr) {
        QueryLeaves<btBroadphaseRayCallback> leaves(rayCallback, leafRead_, leafReadContext_);
        crowd_.rayTestInternal(crowd_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                               rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, leaves);
    }
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    if (movers_.m_root != nullptr) {
        QueryLeaves<btBroadphaseRayCallback> leaves(rayCallback, leafRead_, leafReadContext_);
        movers_.rayTestInternal(movers_.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, leaves);
    }
}

void CrowdBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    if (crowd_.m_root != nullptr) {
        QueryLeaves<btBroadphaseAabbCallback> leaves(callback, leafRead_, leafReadContext_);
        crowd_.collideTV(crowd_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), leaves);
    }
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    if (movers_.m_root != nullptr) {
        QueryLeaves<btBroadphaseAabbCallback> leaves(callback, leafRead_, leafReadContext_);
        movers_.collideTV(movers_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), leaves);
    }
}

void CrowdBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    bool empty = m_sets[0].m_root == nullptr && m_sets[1].m_root == nullptr;
    for (const btDbvt* tree : {&crowd_, &movers_}) {
        if (tree->m_root == nullptr) continue;
        const btDbvtVolume& v = tree->m_root->volume;
        if (empty) {
            aabbMin = v.Mins();
            aabbMax = v.Maxs();
            empty = false;
            continue;
        }
        aabbMin.setMin(v.Mins());
        aabbMax.setMax(v.Maxs());
    }
}

void CrowdBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet's reset only happens with no proxies at all; the own trees must be empty too.
    if (crowd_.m_leaves == 0 && movers_.m_leaves == 0) btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace engine
