// Private to engine/physics: the order a walk over a list pays its due entries in, when each
// payment moves the list's last entry into the place paid.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine {

// The walk looks at places 0, 1, 2 ... of a list of `size` entries; a due entry it finds is paid
// and taken out, and the last entry is put in its place and looked at next. Given the due entries
// by their places before the walk (any order), `due` is rewritten to the places they held before
// the walk, in the order the walk pays them. Linear in the due entries, not in the list.
struct WalkOrder {
    std::deque<uint32_t> held;                    // places that hold a due entry, lowest first
    std::unordered_map<uint32_t, uint32_t> moved;  // place, the entry put there since

    void order(uint32_t size, std::vector<uint32_t>& due) {
        std::sort(due.begin(), due.end());
        held.assign(due.begin(), due.end());
        moved.clear();
        const auto entryAt = [&](uint32_t place) {
            const auto it = moved.find(place);
            return it == moved.end() ? place : it->second;
        };
        due.clear();
        while (!held.empty()) {
            const uint32_t place = held.front();
            held.pop_front();
            due.push_back(entryAt(place));
            const uint32_t last = --size;
            if (last == place) continue;
            moved[place] = entryAt(last);
            // The last place, when it holds a due entry, is the highest of them.
            if (!held.empty() && held.back() == last) {
                held.pop_back();
                held.push_front(place);  // looked at again at once
            }
        }
    }
};

}  // namespace engine
