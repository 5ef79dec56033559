// Writes one reflected public field of a component from script text, for the automation's `set`.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;

namespace automation {

// Sets `field` of `c` from `value` (a number, true/false, text, or a JSON list for vectors and
// colours). Returns an empty string on success, else a message saying what the field wants.
std::string setField(Component& c, std::string_view field, const std::string& value);

}  // namespace automation
}  // namespace engine
