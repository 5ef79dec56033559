// Spellings of the bullet kinds, for the data files and the automation.
#include "game/weapons/bullet_names.hpp"

namespace game {

namespace {
constexpr std::string_view kNames[kBulletNameCount] = {"None", "Standart", "NukeArea", "Seperate", "DoubleShot"};
}

std::string_view bulletNameText(BulletNames n) {
    const auto i = static_cast<int>(n);
    return i >= 0 && i < kBulletNameCount ? kNames[i] : "?";
}

std::optional<BulletNames> parseBulletName(std::string_view text) {
    for (int i = 0; i < kBulletNameCount; ++i)
        if (kNames[i] == text) return static_cast<BulletNames>(i);
    return std::nullopt;
}

}  // namespace game
