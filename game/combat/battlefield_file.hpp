// The battlefield data file: where the spawn points stand and the path from each to the player.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/vec.hpp"

namespace game::combat {

struct SpawnPointSpec {
    std::string name;
    engine::Vec3 position;            // world, metres
    float yaw = 0;                    // degrees; the way the spawned skeletons first face
    std::vector<engine::Vec3> path;   // world points walked in order, then straight at the player
};

struct BattlefieldSpec {
    std::vector<SpawnPointSpec> spawnPoints;  // in spawn-point order (0, 1, 2, ...)
};

// The wave rules address spawn points 0, 1 and 2, so fewer than three is an error.
inline constexpr size_t kMinSpawnPoints = 3;

// Throws DataError naming the file, the entry and the field.
BattlefieldSpec loadBattlefield(const std::filesystem::path& file);

}  // namespace game::combat
