// The components an object owns, in order: the first one lives inside the list itself, so the many
// objects that carry a single component (a bone and its mesh) cost no separate allocation for it;
// the list is two words in all.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace engine {

class Component;

class ComponentList {
public:
    using Owned = std::unique_ptr<Component>;

    ComponentList() { new (&slot_.one) Owned(); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList() {
        clear();
        slot_.one.~Owned();
    }

    Owned* begin() { return data(); }
    Owned* end() { return data() + size_; }
    const Owned* begin() const { return data(); }
    const Owned* end() const { return data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Owned& operator[](size_t i) {
        assert(i < size_ && "component index out of range");
        return data()[i];
    }
    const Owned& operator[](size_t i) const {
        assert(i < size_ && "component index out of range");
        return data()[i];
    }

    void push_back(Owned c) {
        if (size_ == capacity_) grow();
        data()[size_++] = std::move(c);
    }
    // Drops [first, end()); the components there go with it (as after std::remove_if).
    void erase(Owned* first, Owned* last) {
        assert(last == end() && "ComponentList::erase only drops a tail; move the kept ones forward first");
        (void)last;
        const auto keep = static_cast<uint32_t>(first - data());
        for (Owned* p = first; p != end(); ++p) p->reset();
        size_ = keep;
    }
    // Destroys the components first to last, as they were added.
    void clear() {
        for (Owned& c : *this) c.reset();
        size_ = 0;
        if (onHeap()) {
            delete[] slot_.many;
            new (&slot_.one) Owned();
            capacity_ = 1;
        }
    }

private:
    // One word holds either the only component or, once there are more, the heap array of them.
    union Slot {
        Slot() {}
        ~Slot() {}
        Owned one;
        Owned* many;
    };

    bool onHeap() const { return capacity_ > 1; }
    Owned* data() { return onHeap() ? slot_.many : &slot_.one; }
    const Owned* data() const { return onHeap() ? slot_.many : &slot_.one; }
    void grow() {
        // By halves rather than doubling (1, 2, 3, 4, 6, 9, 13...): an object's list is built once
        // and kept, so the room left over stays with it for good.
        const uint32_t wanted = capacity_ < 4 ? capacity_ + 1 : capacity_ + capacity_ / 2;
        auto* bigger = new Owned[wanted];
        for (uint32_t i = 0; i < size_; ++i) bigger[i] = std::move(data()[i]);
        if (onHeap()) delete[] slot_.many;
        else slot_.one.~Owned();  // empty now: its component moved into the array
        slot_.many = bigger;
        capacity_ = wanted;
    }

    Slot slot_;
    uint32_t size_ = 0;
    uint32_t capacity_ = 1;  // 1: the component, if any, lives in slot_.one
};

}  // namespace engine
