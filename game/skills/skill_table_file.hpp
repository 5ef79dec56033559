// The skill table data file: each skill's picture, effect template, drop points and values.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "game/skills/skill_names.hpp"

namespace game {

struct SkillEntrySpec {
    std::string label;                    // skillNameUI
    SkillNames skill = SkillNames::None;
    std::string sprite;                   // picture on the skill button
    std::string projectile;               // name of a skill template; empty when the skill uses none
    std::vector<engine::Vec3> dropPoints;  // Meteor: world positions the meteors fall from, metres
    float projectileSpeed = 0;            // Meteor: push scale
    int damage = 0;
    float effectDuration = 0;             // seconds
    float rate = 0;
};

// What the table may name as a projectile: the known template names, and whether one has a rigid
// body (a meteor is pushed, so it needs one).
struct SkillTemplateCatalogue {
    std::function<bool(const std::string& name)> exists;
    std::function<bool(const std::string& name)> hasRigidBody;
};

// Throws tables::DataError naming the file, the entry and the field. The table holds exactly one
// entry per skill, None included: the offer draws values 1 to length - 1.
std::vector<SkillEntrySpec> loadSkillTable(const std::filesystem::path& file, const SkillTemplateCatalogue& templates);

}  // namespace game
