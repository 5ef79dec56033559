// The set of body pairs in contact during one step, kept between steps to turn contact state into enter/exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/physics_world.hpp"

namespace engine {

enum class PairKind : uint8_t { Collision, Trigger };

struct TrackedPair {
    uint64_t key = 0;  // 0 marks an empty slot; pairKey never returns 0
    BodyId a = kNoBody, b = kNoBody;
    PairKind kind = PairKind::Collision;
};

// Open addressing with linear probing. clear() keeps the table, so a set reused every step only
// allocates when the number of pairs reaches a new high.
class PairSet {
public:
    PairSet();

    // Same key for (a, b) and (b, a). Ids carry generations, so a new body in a reused slot never
    // matches the pairs of the body it replaced.
    static uint64_t pairKey(BodyId a, BodyId b);

    // Adds the pair; false (and no change) when it is already present.
    bool insert(BodyId a, BodyId b, PairKind kind);
    const TrackedPair* find(uint64_t key) const;  // null when absent
    void clear();
    size_t size() const { return count_; }

    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const TrackedPair& p : slots_)
            if (p.key != 0) fn(p);
    }

private:
    size_t probe(uint64_t key) const;  // index holding key, or the empty index where it belongs
    void grow();

    std::vector<TrackedPair> slots_;  // size is a power of two, at most half full
    size_t count_ = 0;
};

}  // namespace engine
