// The wave table data file: the countdown between waves and at least ten waves of groups.
#pragma once

#include <filesystem>
#include <vector>

#include "game/enemies/wave_records.hpp"

namespace game {

struct WaveTableSpec {
    float timeBetweenWaves = 5;  // seconds
    std::vector<WaveSettings> waves;
};

// After the last entry the cycle resumes at entry 9, so fewer than ten entries is an error.
inline constexpr size_t kMinWaves = 10;

// Throws tables::DataError naming the file, the entry and the field (too few waves, a rate at or
// below 0, an unknown kind, a negative count, a wave without groups).
WaveTableSpec loadWaveTable(const std::filesystem::path& file);

}  // namespace game
