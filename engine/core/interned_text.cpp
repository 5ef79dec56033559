// The process's table of interned texts.
#include "engine/core/interned_text.hpp"

#include <unordered_set>

namespace engine {

const std::string& InternedText::intern(std::string_view text) {
    // Never freed (see the header); nodes of an unordered_set do not move as it grows.
    static auto* table = new std::unordered_set<std::string>();
    return *table->emplace(text).first;
}

}  // namespace engine
