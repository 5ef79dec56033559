// Listing, unlisting and reading ahead in a horde's run order.
#include "game/core/prefetch_order.hpp"

namespace game {

void PrefetchOrder::add(uint32_t& listed, const Places& places) {
    if (listed != kUnlisted) return;
    listed = static_cast<uint32_t>(list_.size());
    list_.push_back({&listed, places});
}

void PrefetchOrder::remove(uint32_t& listed) {
    if (listed == kUnlisted || listed >= list_.size() || list_[listed].listed != &listed) return;
    list_[listed] = {};
    listed = kUnlisted;
    // Closed up once half is gaps, keeping the order: a horde that dies and respawns stays listed
    // in the order it runs.
    if (++gaps_ * 2 <= list_.size()) return;
    size_t kept = 0;
    for (const Entry& e : list_)
        if (e.listed) {
            *e.listed = static_cast<uint32_t>(kept);
            list_[kept++] = e;
        }
    list_.resize(kept);
    gaps_ = 0;
}

}  // namespace game
