// A list of listeners, like a button's click or a slider's value-changed; scene data binds to it.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// One pointer while no one listens: every enemy agent carries three of these and most have one
// listener or none. The listeners live in one heap block after a small header.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { removeAllListeners(); }

    void addListener(Listener l) {
        if (!block_ || block_->size == block_->capacity) grow();
        new (items() + block_->size) Listener(std::move(l));
        ++block_->size;
    }
    void removeAllListeners() {
        if (!block_) return;
        for (uint32_t i = 0; i < block_->size; ++i) items()[i].~Listener();
        ::operator delete(block_);
        block_ = nullptr;
    }
    size_t listenerCount() const { return block_ ? block_->size : 0; }
    // Listeners added while invoking wait for the next invoke.
    void invoke(Args... args) const {
        if (!block_) return;
        std::vector<Listener> copy(items(), items() + block_->size);
        for (auto& l : copy) l(args...);
    }

private:
    struct Header {
        uint32_t size;
        uint32_t capacity;
    };
    // The listeners start here, past the header, aligned for them.
    static constexpr size_t kItemsAt = (sizeof(Header) + alignof(Listener) - 1) / alignof(Listener) * alignof(Listener);

    Listener* items() const { return std::launder(reinterpret_cast<Listener*>(reinterpret_cast<char*>(block_) + kItemsAt)); }
    void grow() {
        const uint32_t size = block_ ? block_->size : 0;
        const uint32_t capacity = block_ ? block_->capacity * 2 : 1;
        auto* bigger = static_cast<Header*>(::operator new(kItemsAt + capacity * sizeof(Listener)));
        bigger->size = size;
        bigger->capacity = capacity;
        auto* moved = reinterpret_cast<Listener*>(reinterpret_cast<char*>(bigger) + kItemsAt);
        for (uint32_t i = 0; i < size; ++i) {
            new (moved + i) Listener(std::move(items()[i]));
            items()[i].~Listener();
        }
        if (block_) ::operator delete(block_);
        block_ = bigger;
    }

    Header* block_ = nullptr;
};

}  // namespace engine
