// The bullet table data file: every bullet kind with its projectile, damage and timing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/weapons/bullet_names.hpp"

namespace game {

struct BulletEntrySpec {
    std::string label;          // bulletListName
    BulletNames kind = BulletNames::None;
    std::string sprite;         // bullet button icon
    std::string projectile;     // name of a projectile template
    int damage = 0;
    int areaDamageDistance = 0;  // world units
    float effectDuration = 0;   // seconds
    int count = 1;              // bullets per shot
    float spacing = 0;          // angleBullets, world units
    float breakTime = 0;        // bulletBreakTime, seconds
};

// What the table may name as a projectile: the known template names, and whether one leaves an
// area-damage volume behind.
struct ProjectileCatalogue {
    std::function<bool(const std::string& name)> exists;
    std::function<bool(const std::string& name)> leavesArea;
};

// Throws tables::DataError naming the file, the entry and the field. damage1X is the tuning
// value a standard bullet's damage must equal (the shields count standard bullets by it).
std::vector<BulletEntrySpec> loadBulletTable(const std::filesystem::path& file, int damage1X,
                                             const ProjectileCatalogue& projectiles);

}  // namespace game
