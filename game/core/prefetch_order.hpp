// The order in which a horde's components of one kind run each frame, for reading ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.hpp"

namespace game {

// Components of one kind, listed in the order they started (a gap where one went), each with the
// few places far from itself in memory that its per-frame update reads. The frame runs a horde's
// components in about that order, so each asks for the places of the one a few entries on to be
// brought near while it works, and finds its own there when its turn comes. The places are only
// ever prefetched, never read: one that went stale costs a wasted hint and nothing else.
class PrefetchOrder {
public:
    static constexpr uint32_t kUnlisted = ~0u;
    struct Places {
        const void* at[4] = {};
        engine::HandleId handles[2] = {};  // slots whose entries a handle's get() reads
    };

    // `listed` is the component's own index field (kUnlisted while out); the order keeps it current.
    void add(uint32_t& listed, const Places& places);
    void remove(uint32_t& listed);
    // Inline: a horde's updates each call it first thing, thousands of times a frame. Forced:
    // g++ otherwise takes a function that only prefetches for one without effect and drops its calls.
    [[gnu::always_inline]] void prefetchAfter(uint32_t listed) const {
        // Far enough that the memory arrives before its turn, near enough that it is still there.
        constexpr size_t kAhead = 4;
        if (listed == kUnlisted) return;
        const size_t i = static_cast<size_t>(listed) + kAhead;
        if (i >= list_.size() || !list_[i].listed) return;
        const Places& p = list_[i].places;
        for (const void* a : p.at)
            if (a) __builtin_prefetch(a);
        const engine::detail::SlotTable& slots = engine::detail::slotTable();
        for (engine::HandleId h : p.handles) slots.prefetch(h);
    }
    size_t size() const { return list_.size() - gaps_; }

private:
    struct Entry {
        uint32_t* listed;  // null: a gap
        Places places;
    };
    std::vector<Entry> list_;
    size_t gaps_ = 0;
};

}  // namespace game
