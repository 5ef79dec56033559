// Reflected fields of the tuning values.
#include "game/core/battle_values.hpp"

namespace game {

// Each string is the key a value is known by outside the class and matches its member's spelling,
// odd ones included. Renaming a member does not require changing its key.
void BattleValues::reflect(engine::Reflector& r) {
    r.field("Damage1X", Damage1X);
    r.field("destroyEnemyAfterDie", destroyEnemyAfterDie);
    r.field("setSkillInSecond", setSkillInSecond);
    r.field("setRandomBulletChance", setRandomBulletChance);
    r.field("_HealAmount", _HealAmount);
    r.field("_AddHealPotCount", _AddHealPotCount);
    r.field("_MaxHealPotCount", _MaxHealPotCount);
    r.field("setHealthPotSecond", setHealthPotSecond);
    r.field("setSoundCountingTime", setSoundCountingTime);
    r.field("cameraIsPointForTouchingActive", cameraIsPointForTouchingActive);
    r.field("UIEffectCountiuesWaitTime", UIEffectCountiuesWaitTime);
    r.field("SkillRandomMaxControl", SkillRandomMaxControl);
    r.field("landspaceWidthJoystickSpeed", landspaceWidthJoystickSpeed);
    r.field("landspaceHeightJoystickSpeed", landspaceHeightJoystickSpeed);
    r.field("portraitWidthJoystickSpeed", portraitWidthJoystickSpeed);
    r.field("portraitHeightJoystickSpeed", portraitHeightJoystickSpeed);
    // UIEffect adds this five times and then subtracts it five times, so 0.1 makes a button grow
    // by 0.5 at its peak.
    r.field("UIEffectPunchSizeButton", UIEffectPunchSizeButton);
    // UIEffect divides this pause by the slow-time rate, so a rate of 2 halves 0.0002 to 0.0001
    // seconds.
    r.field("UIEffectSpeed", UIEffectSpeed);
    r.field("shieldCountForSS", shieldCountForSS);
    r.field("showAdsSecondAfterGameEnd", showAdsSecondAfterGameEnd);
    r.field("enemeyTag", enemeyTag);
    r.field("mapTag", mapTag);
    r.field("bulletManagerTag", bulletManagerTag);
}

}  // namespace game
