// Numbers read from text typed by people (flags, script lines, console arguments): the whole text must
// be the number, so "3x" or "" is refused instead of read as 3 or 0. Integers are read in 64 bits and
// then checked against the caller's range, so nothing wraps; floats must be finite.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace engine {

// A finite double; NaN, infinities, overflow and leading spaces are refused.
std::optional<double> parseFiniteDouble(const std::string& text);
// A finite float inside [min, max]; values beyond the float range are refused, not made infinite.
std::optional<float> parseFiniteFloat(const std::string& text, float min = std::numeric_limits<float>::lowest(),
                                      float max = std::numeric_limits<float>::max());
// A signed 64-bit integer, sign allowed.
std::optional<int64_t> parseInt64(const std::string& text);
// A 32-bit integer inside [min, max].
std::optional<int> parseInt32(const std::string& text, int min = std::numeric_limits<int>::min(),
                              int max = std::numeric_limits<int>::max());
// An unsigned 64-bit integer; a leading '-' is refused.
std::optional<uint64_t> parseUint64(const std::string& text);

}  // namespace engine
