// Open-addressing pair table used by contact tracking.
#include "engine/physics/contact_pairs.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr size_t kInitialSlots = 256;

// splitmix64 finaliser: ids differ mostly in low bits, so spread them over the table.
uint64_t mix(uint64_t k) {
    k ^= k >> 30;
    k *= 0xbf58476d1ce4e5b9ull;
    k ^= k >> 27;
    k *= 0x94d049bb133111ebull;
    k ^= k >> 31;
    return k;
}

// The same for (a, b) and (b, a): each party hashed on its own, then combined symmetrically.
uint64_t hashOf(const TrackedPair& p) {
    const uint64_t ha = mix((uint64_t{p.a} << 32) ^ p.userA), hb = mix((uint64_t{p.b} << 32) ^ p.userB);
    return mix(std::min(ha, hb) * 31 + std::max(ha, hb));
}

}  // namespace

PairSet::PairSet() : slots_(kInitialSlots) {}

size_t PairSet::probe(const TrackedPair& parties) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(parties) & mask;
    while (slots_[i].a != kNoBody && !slots_[i].sameParties(parties)) i = (i + 1) & mask;
    return i;
}

bool PairSet::insert(const TrackedPair& pair) {
    size_t i = probe(pair);
    if (slots_[i].a != kNoBody) return false;
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
        i = probe(pair);
    }
    slots_[i] = pair;
    ++count_;
    return true;
}

const TrackedPair* PairSet::find(const TrackedPair& parties) const {
    const TrackedPair& p = slots_[probe(parties)];
    return p.a != kNoBody ? &p : nullptr;
}

void PairSet::clear() {
    if (count_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), TrackedPair{});
    count_ = 0;
}

void PairSet::grow() {
    std::vector<TrackedPair> old(slots_.size() * 2);
    std::swap(old, slots_);
    for (const TrackedPair& p : old)
        if (p.a != kNoBody) slots_[probe(p)] = p;
}

}  // namespace engine
