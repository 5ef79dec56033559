// Private to engine/physics: Bullet's broadphase with the kinematic crowd kept in a tree of its own.
#pragma once

#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class LayerPairFilter;

// Bullet's hashed pair cache, whose pairs can be put in the order of their proxies' ids. The order
// of the pairs is the order the narrowphase meets them in, makes contact manifolds in, clears them
// in and joins islands in, so the solver visits contacts in it: with it fixed by the ids, a step
// depends on which pairs exist and not on the order the trees were walked in to find them.
class OrderedPairCache final : public btHashedOverlappingPairCache {
public:
    void sortByIds();

private:
    struct Key {
        int uid0, uid1, index;
    };
    std::vector<Key> keys_;
    btBroadphasePairArray sorted_;
};

// A horde of kinematic walkers moves every step, yet no two of them ever pair (kinematic bodies only
// pair with dynamic bodies and triggers) and neither do they with static scenery. Bullet's own
// broadphase still collides the whole moving set with itself each step and asks the filter about
// every overlap it finds, which makes the crowd pay for its own density.
//
// Here solid kinematic bodies ("the crowd") live in a tree that is never collided with itself:
// each step the few bodies that can pair with them (dynamic bodies and trigger volumes, "seekers")
// look themselves up in it. Everything else is Bullet's own broadphase, unchanged. Pairs go into the
// one shared pair cache, through the same filter, and rays and bounds queries walk both trees, so
// contacts, triggers and queries find what they found before.
//
// Moving trigger volumes (kinematic triggers: the hit-counting volume a walker's shield carries) move
// with their walkers every step just as well, and Bullet's moving set would collide them with each
// other and with everything else each step. They live in a second tree of their own ("movers"): each
// step every other proxy looks itself up in it, and the movers among themselves, but only where
// the layers of the two sides can meet (a shield's volume meets neither walkers nor other shields).
//
// What stays true: a crowd proxy pairs only through a seeker's lookup; a body that is neither crowd
// nor seeker (static and solid) never needs a pair with the crowd. A mover pairs only through the
// mover pass, except with the crowd, which it looks up as a seeker. Bodies change class only by being
// taken out and added again, which makes a new proxy.
class CrowdBroadphase final : public btDbvtBroadphase {
public:
    // `pairs` must outlive the broadphase.
    CrowdBroadphase(const LayerPairFilter& filter, OrderedPairCache& pairs)
        : btDbvtBroadphase(&pairs), filter_(filter), pairs_(pairs) {}
    ~CrowdBroadphase() override;
    CrowdBroadphase(const CrowdBroadphase&) = delete;
    CrowdBroadphase& operator=(const CrowdBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // For tests and benchmarks: how many proxies sit in each class.
    size_t crowdCount() const { return static_cast<size_t>(crowd_.m_leaves); }
    size_t moverCount() const { return static_cast<size_t>(movers_.m_leaves); }
    size_t seekerCount() const { return seekers_.size() + moverSeekers_.size(); }
    bool inCrowd(const btBroadphaseProxy* proxy) const;
    // Visits each proxy that may pair with the crowd (one whose layers meet a crowd layer), as
    // calculateOverlappingPairs looks them up among the crowd.
    template <class Fn>
    void forEachCrowdSeeker(Fn&& fn) const {
        if (crowd_.m_root == nullptr) return;
        for (const btDbvtProxy* seeker : seekers_)
            if (meetsCrowd(*seeker)) fn(*seeker);
        // Movers whose layers never meet the crowd's (shield volumes among walkers) are not looked at.
        if (moversMeetCrowd())
            for (const btDbvtProxy* seeker : moverSeekers_)
                if (meetsCrowd(*seeker)) fn(*seeker);
    }
    bool meetsCrowd(const btBroadphaseProxy& seeker) const;
    // Visits each of Bullet's own proxies that may pair with a mover, as collideMovers looks them up.
    template <class Fn>
    void forEachMoverSeeker(Fn&& fn) const {
        if (movers_.m_root == nullptr) return;
        for (const btDbvtProxy* other : others_)
            if (meetsMovers(*other)) fn(*other);
    }
    bool meetsMovers(const btBroadphaseProxy& proxy) const;
    bool moversMeetCrowd() const;
    // Whether some mover's layers meet the crowd's or another mover's: then a mover is a seeker of
    // the crowd or of the movers, and its own leaf must follow it before every step.
    bool moversSeek() const;

    // The leaf an own-tree proxy holding `leaf`, whose bounds were lastMin..lastMax, gets for new
    // bounds aabbMin..aabbMax (margin: the tree's); false when it keeps its leaf.
    bool nextLeaf(btDbvtVolume& leaf, const btVector3& lastMin, const btVector3& lastMax, const btVector3& aabbMin,
                  const btVector3& aabbMax, btScalar margin) const;
    // The margin setAabb widens a moved leaf of a mover or crowd proxy by.
    static btScalar leafMargin(bool mover);
    // Gives a crowd or mover proxy the leaf (when `moved`) and bounds that setAabb calls made since
    // would have given it, without a clean-up of its own: the one those calls owed is asked for with
    // needCleanup.
    void placeOwnLeaf(btBroadphaseProxy* proxy, const btDbvtVolume& leaf, const btVector3& aabbMin,
                      const btVector3& aabbMax, bool moved);
    static const btDbvtVolume& leafOf(const btBroadphaseProxy* proxy) {
        return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    }
    void needCleanup() { m_needcleanup = true; }
    bool inMovers(const btBroadphaseProxy* proxy) const;
    // Called with each crowd or mover proxy a ray or bounds query meets, before the query reads
    // the body behind it (whose pose may be kept elsewhere until then).
    using LeafRead = void (*)(void* context, const btBroadphaseProxy& proxy);
    void setLeafRead(LeafRead read, void* context) { leafRead_ = read, leafReadContext_ = context; }

private:
    // Which class a new proxy belongs to, from its collision object's flags as they are when it is added.
    static bool isCrowd(const btCollisionObject& o);
    static bool isMover(const btCollisionObject& o);
    static bool isSeeker(const btCollisionObject& o);
    // The tree of a proxy kept out of Bullet's sets, or null for one of Bullet's own.
    btDbvt* ownTree(const btDbvtProxy& proxy);
    btBroadphaseProxy* createOwnProxy(btDbvt& tree, int stage, const btVector3& aabbMin, const btVector3& aabbMax,
                                      void* userPtr, int collisionFilterGroup, int collisionFilterMask);
    // Pairs of the movers with the rest of the world and with each other (the crowd aside).
    void collideMovers();

    const LayerPairFilter& filter_;
    OrderedPairCache& pairs_;
    btDbvt crowd_;                           // leaves' data: the crowd's btDbvtProxy
    btDbvt movers_;                          // leaves' data: the movers' btDbvtProxy
    std::vector<btDbvtProxy*> seekers_;      // in the order they were added, movers aside
    std::vector<btDbvtProxy*> moverSeekers_; // the movers, which seek the crowd as triggers do
    std::vector<btDbvtProxy*> others_;       // every proxy in Bullet's own sets, in the order they were added
    uint32_t crowdLayerBits_ = 0;            // every layer a crowd proxy was ever on (a superset is safe)
    uint32_t moverLayerBits_ = 0;            // the same for the movers
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    LeafRead leafRead_ = nullptr;
    void* leafReadContext_ = nullptr;
};

}  // namespace engine
