// The components an object owns, in order: the first one lives inside the list itself, so the many
// objects that carry a single component (a bone and its mesh) cost no separate allocation for it.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

class Component;

class ComponentList {
public:
    using Owned = std::unique_ptr<Component>;

    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList() { clear(); }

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
        if (size_ == capacity()) grow();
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
        heap_.reset();
        heapCapacity_ = 0;
    }

private:
    Owned* data() { return heap_ ? heap_.get() : &inline_; }
    const Owned* data() const { return heap_ ? heap_.get() : &inline_; }
    uint32_t capacity() const { return heap_ ? heapCapacity_ : 1; }
    void grow() {
        const uint32_t wanted = capacity() * 2;
        auto bigger = std::make_unique<Owned[]>(wanted);
        for (uint32_t i = 0; i < size_; ++i) bigger[i] = std::move(data()[i]);
        heap_ = std::move(bigger);
        heapCapacity_ = wanted;
    }

    Owned inline_;  // the first component while there is only room for one
    std::unique_ptr<Owned[]> heap_;
    uint32_t size_ = 0;
    uint32_t heapCapacity_ = 0;
};

}  // namespace engine
