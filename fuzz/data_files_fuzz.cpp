// Fuzzes the data-file loaders: the first byte picks the table, the rest replaces that file among
// the shipped ones, and the whole set is loaded as the game loads it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/combat/combat_setup.hpp"
#include "game/tables/data_file.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

constexpr std::array<const char*, 4> kFiles{"battlefield.json", "skeletons.json", "waves.json", "bullets.json"};

// One folder per table, each holding the shipped files; only the chosen table is rewritten.
struct Folders {
    engine::test_support::TempDir root;
    Folders() {
        for (const char* fuzzed : kFiles) {
            std::filesystem::path dir = root / fuzzed;
            std::filesystem::create_directory(dir);
            for (const char* f : kFiles)
                std::filesystem::copy_file(std::filesystem::path(BONESIEGE_ASSET_DIR) / "combat" / f, dir / f);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    if (size == 0) return 0;
    const char* file = kFiles[data[0] % kFiles.size()];
    const std::filesystem::path dir = folders.root / file;
    {
        std::ofstream out(dir / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    try {
        game::combat::loadCombatData(dir, 10);
    } catch (const game::tables::DataError&) {
        // The expected answer to a broken file; anything else escaping is a finding.
    }
    return 0;
}
