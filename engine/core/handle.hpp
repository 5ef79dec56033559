// Checked handles: a reference to a scene object or component that reads as gone once it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    bool operator==(const HandleId&) const = default;
    uint64_t packed() const { return (static_cast<uint64_t>(index) << 32) | generation; }
    static HandleId unpack(uint64_t v) { return {static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v)}; }
};

class Trackable;

namespace detail {
// Slot table shared by every tracked thing; a slot's generation grows each time it is reused.
// Slots sit in fixed pages that never move or grow: a horde's tens of thousands of objects and
// components pay 16 bytes a slot and no doubling slack, and adding one never copies the table.
class SlotTable {
public:
    HandleId add(Trackable* t);
    void remove(HandleId id);
    Trackable* get(HandleId id) const {
        if (id.generation == 0 || id.index >= used_) return nullptr;
        const Page& p = *pages_[id.index >> kPageBits];
        const uint32_t k = id.index & kPageMask;
        const Slot& slot = p.slots[k];
        return slot.generation == id.generation ? slot.ptr : nullptr;
    }
    // Asks for a slot's entry to be brought near ahead of a get(): changes nothing. Forced inline:
    // g++ otherwise takes a function that only prefetches for one without effect and drops its calls.
    [[gnu::always_inline]] void prefetch(HandleId id) const {
        if (id.generation == 0 || id.index >= used_) return;
        __builtin_prefetch(&pages_[id.index >> kPageBits]->slots[id.index & kPageMask]);
    }

private:
    static constexpr uint32_t kPageBits = 11;
    static constexpr uint32_t kPageSlots = 1u << kPageBits;
    static constexpr uint32_t kPageMask = kPageSlots - 1;
    // A slot's pointer and generation side by side (16 bytes, four to a line, never split): a
    // get() reads one line, not one in each of two arrays.
    struct alignas(16) Slot {
        Trackable* ptr = nullptr;
        uint32_t generation = 0;
    };
    struct Page {
        Slot slots[kPageSlots];
    };
    std::vector<std::unique_ptr<Page>> pages_;
    uint32_t used_ = 0;  // slots handed out so far, live or free
    std::vector<uint32_t> free_;
};
SlotTable& slotTable();
}  // namespace detail

// Base of everything a handle can point at. Not copyable: a copy would share the slot.
class Trackable {
public:
    Trackable() : id_(detail::slotTable().add(this)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { detail::slotTable().remove(id_); }
    HandleId handleId() const { return id_; }

private:
    HandleId id_;
};

// A non-owning reference that is null once its target has been destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : id_(p ? static_cast<const Trackable*>(p)->handleId() : HandleId{}) {}
    template <class U>
    Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    T* get() const {
        Trackable* t = detail::slotTable().get(id_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { id_ = {}; }
    HandleId id() const { return id_; }
    // True when it ever pointed at something (even if that is gone now).
    bool wasSet() const { return id_.generation != 0; }

private:
    HandleId id_;
};

}  // namespace engine
