// Numbers read from text typed by people (flags, script lines, console arguments): the whole text must
// be the number, so "3x" or "" is refused instead of read as 3 or 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A finite float; NaN and infinities are refused.
std::optional<float> parseFiniteFloat(const std::string& text);
// A 32-bit integer, sign allowed.
std::optional<int> parseInt32(const std::string& text);
// An unsigned 64-bit integer; a leading '-' is refused.
std::optional<uint64_t> parseUint64(const std::string& text);

}  // namespace engine
