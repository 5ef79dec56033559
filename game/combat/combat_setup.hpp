// Brings the combat into the game: loads and checks its data files at start, adds the wave spawner,
// the gun, the skeleton and projectile templates and the player's damage receiver to the battle
// scene, and fills the battle hooks the battle manager calls.
#pragma once

#include <filesystem>
#include <vector>

#include "game/combat/battlefield_file.hpp"
#include "game/enemies/skeleton_catalogue_file.hpp"
#include "game/enemies/wave_table_file.hpp"
#include "game/weapons/bullet_table_file.hpp"

namespace engine {
class World;
}

namespace game {
struct BattleSceneRefs;
}

namespace game::combat {

struct CombatData {
    BattlefieldSpec battlefield;
    std::vector<SkeletonKindSpec> skeletons;
    WaveTableSpec waves;
    std::vector<BulletEntrySpec> bullets;
};

// The folder of the combat data files: "combat" under the game's asset folder (engine::assetRoot()).
std::filesystem::path dataDirectory();

// Loads battlefield.json, skeletons.json (checked against the number of spawn points), waves.json
// and bullets.json from `dir`. Throws DataError naming the file, the entry and the field.
CombatData loadCombatData(const std::filesystem::path& dir, int damage1X);

// The scene extension: places the spawn points, adds SpawnManager beside the battle manager and
// BulletManager on the gun, the player's PlayerDamage, and binds the bullet button.
void addCombatToBattleScene(BattleSceneRefs& refs, const CombatData& data);

// Loads the data (so a bad file stops the start, with its message, as DataError) and registers the
// scene extension, the battle hooks and the console operations. Call from game::registerGame.
void registerCombat(engine::World& world);

}  // namespace game::combat
