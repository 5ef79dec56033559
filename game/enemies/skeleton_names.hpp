// The skeleton kinds, stored as 32-bit integers; the spawner uses them only as catalogue keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class SkeletonNames : int32_t {
    StandartSkeleton = 0,
    SwordSkeleton = 1,
    ArcherSkeleton = 2,
    SpearSkeleton = 3,
    SwordAndShieldSkeleton = 4,
    SpearAndShieldSkeleton = 5,
    WizardSkeleton = 6,
    TITAN = 7,
    KING = 8,
};

inline constexpr int kSkeletonNameCount = 9;

// The enumerator's own spelling; "?" for a value outside the enumeration.
std::string_view skeletonNameText(SkeletonNames n);
std::optional<SkeletonNames> parseSkeletonName(std::string_view text);

}  // namespace game
