// Spellings of the skeleton kinds, for the data files and the automation.
#include "game/enemies/skeleton_names.hpp"

namespace game {

namespace {
constexpr std::string_view kNames[kSkeletonNameCount] = {
    "StandartSkeleton",       "SwordSkeleton",  "ArcherSkeleton", "SpearSkeleton", "SwordAndShieldSkeleton",
    "SpearAndShieldSkeleton", "WizardSkeleton", "TITAN",          "KING"};
}

std::string_view skeletonNameText(SkeletonNames n) {
    const auto i = static_cast<int>(n);
    return i >= 0 && i < kSkeletonNameCount ? kNames[i] : "?";
}

std::optional<SkeletonNames> parseSkeletonName(std::string_view text) {
    for (int i = 0; i < kSkeletonNameCount; ++i)
        if (kNames[i] == text) return static_cast<SkeletonNames>(i);
    return std::nullopt;
}

}  // namespace game
