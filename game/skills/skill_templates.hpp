// The templates the skills put into the world: the meteor with its blast and area volume, and the
// storm's lightning strike.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/template.hpp"

namespace game {

struct SkillTemplates {
    // By the names the skill table uses.
    std::map<std::string, engine::TemplateRef> byName;
    std::set<std::string> withRigidBody;  // those of them that can be pushed
    engine::TemplateRef meteorArea;       // the area volume a meteor leaves (name has "AreaDamage")

    engine::TemplateRef find(const std::string& name) const;
    bool hasRigidBody(const std::string& name) const { return withRigidBody.count(name) > 0; }
};

// Metres from a meteor's impact within which skeletons take its damage.
inline constexpr int kMeteorReach = 5;

const SkillTemplates& skillTemplates();

}  // namespace game
