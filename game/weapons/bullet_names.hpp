// The bullet kinds of the gun, stored as 32-bit integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class BulletNames : int32_t { None = 0, Standart = 1, NukeArea = 2, Seperate = 3, DoubleShot = 4 };

inline constexpr int kBulletNameCount = 5;

// The enumerator's own spelling ("Standart", ...); "?" for a value outside the enumeration.
std::string_view bulletNameText(BulletNames n);
// The kind spelled exactly like its enumerator, if any.
std::optional<BulletNames> parseBulletName(std::string_view text);

}  // namespace game
