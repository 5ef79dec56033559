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
    Slot& slot = pages_[index >> kPageBits]->slots[index & kPageMask];
    slot.ptr = t;
    if (++slot.generation == 0) slot.generation = 1;
    return {index, slot.generation};
}

void SlotTable::remove(HandleId id) {
    if (id.index >= used_) return;
    Slot& slot = pages_[id.index >> kPageBits]->slots[id.index & kPageMask];
    if (slot.generation != id.generation) return;
    slot.ptr = nullptr;
    // Bump now as well, so a stale handle fails even before the slot is reused.
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(id.index);
}

SlotTable& slotTable() {
    static SlotTable table;
    return table;
}

}  // namespace engine::detail
