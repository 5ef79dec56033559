// Printing and reading values that come from outside (script lines, data files, the preference store):
// bytes that are not UTF-8 never throw, and nesting never recurses deeper than a fixed bound.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The deepest nesting of lists and objects any outside value may have; deeper text is refused on
// reading and deeper values are cut short when printed.
inline constexpr int kMaxJsonNesting = 64;

// `bytes` with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

// Compact JSON text of `value`: strings with bad bytes are printed with U+FFFD in their place,
// levels below kMaxJsonNesting print as [...] or {...}, and text longer than `maxChars` is cut and
// ends in "...". Never throws for any value.
std::string printJson(const nlohmann::json& value, std::size_t maxChars = std::numeric_limits<std::size_t>::max());

// The deepest nesting of [ and { in JSON text, not counting brackets inside strings.
int jsonNestingDepth(std::string_view text);

// Parses JSON text nested at most kMaxJsonNesting deep; nullopt for anything else.
std::optional<nlohmann::json> parseJsonBounded(std::string_view text);

}  // namespace engine
