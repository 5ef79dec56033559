// One entry of the gun's bullet table.
#pragma once

#include <string>

#include "engine/core/template.hpp"
#include "game/weapons/bullet_names.hpp"

namespace game {

struct BulletData {
    std::string bulletListName;           // label of the entry
    BulletNames bulletName = BulletNames::None;  // the kind; entries are found by it
    std::string sprite;                   // icon on the bullet button (sprite name)
    engine::TemplateRef bulletPrefab;     // projectile spawned per bullet
    int bulletDamage = 0;                 // damage given to each bullet
    int areaDamageDistance = 0;           // area reach given to each bullet, world units
    float effectDuration = 0;             // seconds the kind stays loaded once accepted
    int bulletCount = 0;                  // bullets per shot
    float angleBullets = 0;               // world units along X between the aim points of one shot
    float bulletBreakTime = 0;            // seconds: tap fire's follow-up delay, automatic fire's pause
};

}  // namespace game
