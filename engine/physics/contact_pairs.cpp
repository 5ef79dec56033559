// Open-addressing pair table used by contact tracking.
#include "engine/physics/contact_pairs.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr size_t kInitialSlots = 256;

// splitmix64 finaliser: pair keys differ mostly in low bits, so spread them over the table.
uint64_t mix(uint64_t k) {
    k ^= k >> 30;
    k *= 0xbf58476d1ce4e5b9ull;
    k ^= k >> 27;
    k *= 0x94d049bb133111ebull;
    k ^= k >> 31;
    return k;
}

}  // namespace

PairSet::PairSet() : slots_(kInitialSlots) {}

uint64_t PairSet::pairKey(BodyId a, BodyId b) {
    // Both ids are non-zero, so the key is too.
    return (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
}

size_t PairSet::probe(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = mix(key) & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return i;
}

bool PairSet::insert(BodyId a, BodyId b, PairKind kind) {
    const uint64_t key = pairKey(a, b);
    size_t i = probe(key);
    if (slots_[i].key == key) return false;
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
        i = probe(key);
    }
    slots_[i] = TrackedPair{key, a, b, kind};
    ++count_;
    return true;
}

const TrackedPair* PairSet::find(uint64_t key) const {
    const TrackedPair& p = slots_[probe(key)];
    return p.key == key ? &p : nullptr;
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
        if (p.key != 0) slots_[probe(p.key)] = p;
}

}  // namespace engine
