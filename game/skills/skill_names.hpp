// The skills the skill button can offer and whether one of their effects runs, stored as 32-bit integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class SkillNames : int32_t { None = 0, SlowTime = 1, Storm = 2, Meteor = 3 };

inline constexpr int kSkillNameCount = 4;

// SPAWNING: an effect runs and the skill button starts no other. WAITING is declared and never
// entered. END: the button may start the offered skill.
enum class SkillState : int32_t { SPAWNING = 0, WAITING = 1, END = 2 };

// The enumerator's own spelling ("SlowTime", ...); "?" for a value outside the enumeration.
std::string_view skillNameText(SkillNames n);
std::string_view skillStateText(SkillState s);
// The skill spelled exactly like its enumerator, if any.
std::optional<SkillNames> parseSkillName(std::string_view text);

}  // namespace game
