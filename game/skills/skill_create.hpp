// One entry of the skill table: what a skill shows on the button and what its effect uses.
#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/template.hpp"
#include "game/skills/skill_names.hpp"

namespace game {

// A storm's first strike on an enemy comes within this many of its strike pauses (effectDuration).
inline constexpr float kStormFirstStrikeSpread = 50;

struct SkillCreate {
    std::string skillNameUI;                       // a label for the entry; nothing reads it
    SkillNames skillName = SkillNames::None;       // every lookup matches on this, never on position
    engine::TemplateRef projectile;                // Meteor: the falling meteor. Storm: the strike effect
    std::string sprite;                            // picture on the skill button and the next-skill image
    engine::Handle<engine::GameObject> SpawnPoint;  // Meteor: its children are the drop points
    float projectileSpeed = 0;                     // Meteor: scale of each meteor's push
    int damage = 0;                                // Meteor: each meteor's damage. Storm: damage per enemy
    // Meteor: shower length, battle seconds. SlowTime: real seconds slowed. Storm: seconds between two
    // strikes on one enemy, and 50 times it bounds the delay before the first.
    float effectDuration = 0;
    // Meteor: meteors per second of game time. SlowTime: slow-down factor. Storm: strikes per enemy.
    float rate = 0;
};

}  // namespace game
