// The set of body pairs in contact during one step, kept between steps to turn contact state into enter/exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace engine {

enum class PairKind : uint8_t { Collision, Trigger };

// Two parties in contact: a body and the owner of its touching part (its userData for most bodies;
// a shape's own userData for a part of a mixed body). The same parties in either order are one pair.
struct TrackedPair {
    BodyId a = kNoBody, b = kNoBody;  // kNoBody in a marks an empty slot
    uint64_t userA = 0, userB = 0;
    PairKind kind = PairKind::Collision;

    bool sameParties(const TrackedPair& o) const {
        return (a == o.a && userA == o.userA && b == o.b && userB == o.userB) ||
               (a == o.b && userA == o.userB && b == o.a && userB == o.userA);
    }
};

// Open addressing with linear probing. clear() keeps the table, so a set reused every step only
// allocates when the number of pairs reaches a new high. Ids carry generations, so a new body in a
// reused slot never matches the pairs of the body it replaced.
class PairSet {
public:
    PairSet();

    // Adds the pair; false (and no change) when its parties are already present.
    bool insert(const TrackedPair& pair);
    const TrackedPair* find(const TrackedPair& parties) const;  // null when absent
    void clear();
    size_t size() const { return count_; }

    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const TrackedPair& p : slots_)
            if (p.a != kNoBody) fn(p);
    }

private:
    // Index holding the parties, or the empty index where they belong.
    size_t probe(const TrackedPair& parties) const;
    void grow();

    std::vector<TrackedPair> slots_;  // size is a power of two, at most half full
    size_t count_ = 0;
};

}  // namespace engine
