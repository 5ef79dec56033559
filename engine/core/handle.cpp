// Slot table behind checked handles.
#include "engine/core/handle.hpp"

namespace engine::detail {

HandleId SlotTable::add(Trackable* t) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.ptr = t;
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation};
}

void SlotTable::remove(HandleId id) {
    if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
    Slot& s = slots_[id.index];
    s.ptr = nullptr;
    // Bump now as well, so a stale handle fails even before the slot is reused.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

SlotTable& slotTable() {
    static SlotTable table;
    return table;
}

}  // namespace engine::detail
