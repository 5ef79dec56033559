// Spellings of the skills and of the effect state, for the data file and the automation.
#include "game/skills/skill_names.hpp"

namespace game {

namespace {
constexpr std::string_view kNames[kSkillNameCount] = {"None", "SlowTime", "Storm", "Meteor"};
constexpr std::string_view kStates[3] = {"SPAWNING", "WAITING", "END"};
}  // namespace

std::string_view skillNameText(SkillNames n) {
    const auto i = static_cast<int>(n);
    return i >= 0 && i < kSkillNameCount ? kNames[i] : "?";
}

std::string_view skillStateText(SkillState s) {
    const auto i = static_cast<int>(s);
    return i >= 0 && i < 3 ? kStates[i] : "?";
}

std::optional<SkillNames> parseSkillName(std::string_view text) {
    for (int i = 0; i < kSkillNameCount; ++i)
        if (kNames[i] == text) return static_cast<SkillNames>(i);
    return std::nullopt;
}

}  // namespace game
