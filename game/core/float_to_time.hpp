// Formatting of a survival time in seconds into the clock forms the interface and the score records use.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The form stored scores and the battle timer use: minutes, colon, two-digit seconds, point,
// three-digit milliseconds (125.4317 -> "2:05.431").
inline constexpr std::string_view kScoreFormat = "0:00.000";

// Formats `seconds` by one of thirteen exact, case-sensitive format keys ("0:00.0", "0:00.00",
// "0:00.000", "#0:00", "#00:00", "#0:00.0", "#0:00.00", "#0:00.000", "00.0", "00.00", "00.000",
// "#0.0", "#00.000"); any other string gives "error". Fractions are truncated, never rounded; the
// arithmetic is single precision, so values sit where a 32-bit float puts them.
std::string floatToTime(float seconds, std::string_view format);

}  // namespace game
