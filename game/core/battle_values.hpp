// The battle's tuning numbers and the scene tags the battle code looks for, in one component.
#pragma once

#include <string>

#include "engine/core/component.hpp"

namespace game {

class BattleValues : public engine::Component {
    BS_COMPONENT(BattleValues)
public:
    // The one registered instance (the last created).
    static inline BattleValues* Instance = nullptr;

    int Damage1X = 10;                           // damage of a single-strength bullet
    float destroyEnemyAfterDie = 5;              // seconds from death to removal
    float setSkillInSecond = 60;                 // seconds between skill offers
    int setRandomBulletChance = 30;              // percent
    int _HealAmount = 50;                        // health per pot
    int _AddHealPotCount = 1;                    // pots per grant and per drink
    int _MaxHealPotCount = 3;                    // stock limit
    float setHealthPotSecond = 120;              // seconds between pot grants
    float setSoundCountingTime = 60;             // seconds between random battle sounds
    float cameraIsPointForTouchingActive = 8;    // seconds from battle start to a settled camera
    float UIEffectCountiuesWaitTime = 3;         // seconds between punches while an offer waits
    int SkillRandomMaxControl = 3;               // same-skill rolls allowed in a row
    float landspaceWidthJoystickSpeed = 180;     // degrees per screen width
    float landspaceHeightJoystickSpeed = 90;     // degrees per screen height
    float portraitWidthJoystickSpeed = 180;
    float portraitHeightJoystickSpeed = 90;
    float UIEffectPunchSizeButton = 0.1f;        // local-scale units per punch step
    float UIEffectSpeed = 0.0002f;               // seconds, base pause of a punch step
    float shieldCountForSS = 1;                  // shield hits of a "Shield" skeleton
    float showAdsSecondAfterGameEnd = 1;         // seconds
    std::string enemeyTag = "Respawn";
    std::string mapTag = "Map";
    std::string bulletManagerTag = "BULLETMANAGER";

    // A world torn down skips onDestroy; Instance must still never point at a dead component.
    ~BattleValues() override {
        if (Instance == this) Instance = nullptr;
    }
    void awake() override { Instance = this; }
    void onDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void reflect(engine::Reflector& r) override;
};

}  // namespace game
