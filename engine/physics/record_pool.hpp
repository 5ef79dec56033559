// Private to engine/physics: fixed-size records kept side by side in pages, at stable addresses.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// A record handed out is never moved (others keep pointers to it) and lives next to the records
// handed out before it, so a pass over all of them reads memory in order instead of hopping between
// heap blocks scattered among everything else created at the same time (a skeleton's objects and
// components). Released records are handed out again before a page is added.
template <class T, size_t PageSize = 256>
class RecordPool {
public:
    T* acquire() {
        if (free_.empty()) {
            pages_.push_back(std::make_unique<std::array<T, PageSize>>());
            for (size_t i = PageSize; i-- > 0;) free_.push_back(&(*pages_.back())[i]);
        }
        T* record = free_.back();
        free_.pop_back();
        return record;
    }
    // The record goes back to its default state, ready for the next acquire.
    void release(T* record) {
        *record = T{};
        free_.push_back(record);
    }

private:
    std::vector<std::unique_ptr<std::array<T, PageSize>>> pages_;
    std::vector<T*> free_;  // the page's first record last, so a fresh page is used front to back
};

}  // namespace engine
