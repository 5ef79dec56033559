// Slot table behind checked handles.
#include "engine/core/handle.hpp"

namespace engine::detail {

HandleId SlotTable::add(Trackable* t) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = used_++;
        if ((index >> kPageBits) >= pages_.size()) pages_.push_back(std::make_unique<Page>());
    }
    Page& p = *pages_[index >> kPageBits];
    const uint32_t k = index & kPageMask;
    p.ptr[k] = t;
    if (++p.generation[k] == 0) p.generation[k] = 1;
    return {index, p.generation[k]};
}

void SlotTable::remove(HandleId id) {
    if (id.index >= used_) return;
    Page& p = *pages_[id.index >> kPageBits];
    const uint32_t k = id.index & kPageMask;
    if (p.generation[k] != id.generation) return;
    p.ptr[k] = nullptr;
    // Bump now as well, so a stale handle fails even before the slot is reused.
    if (++p.generation[k] == 0) p.generation[k] = 1;
    free_.push_back(id.index);
}

SlotTable& slotTable() {
    static SlotTable table;
    return table;
}

}  // namespace engine::detail
