// The templates of everything the weapons and the ranged enemies put into the world: the player's
// projectiles, their flight, trail and impact effects, the area-damage volume, the shield-break
// effect, and the enemies' arrows and sparks.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/template.hpp"

namespace game {

struct ProjectileTemplates {
    // The player's projectiles by name, as the bullet table names them.
    std::map<std::string, engine::TemplateRef> bullets;
    std::set<std::string> areaBullets;  // those of them that leave an area volume behind
    engine::TemplateRef areaDamage;    // the area volume left by the area bullet (name has "AreaDamage")
    engine::TemplateRef shieldBreak;   // what a breaking wizard shield leaves behind
    engine::TemplateRef arrow;         // archer shots
    engine::TemplateRef spark;         // wizard shots

    engine::TemplateRef bullet(const std::string& name) const;
    bool leavesArea(const std::string& name) const;
};

const ProjectileTemplates& projectileTemplates();

}  // namespace game
