// A copy of the shipped assets with the wave table swapped for one of tests/data/combat, for game runs
// whose timings or pressure must not follow the shipped table's tuning.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "tests/support/run_game.hpp"

namespace testing_support {

// Points BONESIEGE_ASSETS at the copy while it lives.
class CombatAssets {
public:
    explicit CombatAssets(const char* waves) {
        namespace fs = std::filesystem;
        fs::copy(fs::path(BONESIEGE_ASSET_DIR), fs::path(dir_.path()), fs::copy_options::recursive);
        fs::copy_file(fs::path(BONESIEGE_TEST_DATA) / "combat" / waves, fs::path(dir_.path()) / "combat" / "waves.json",
                      fs::copy_options::overwrite_existing);
        setenv("BONESIEGE_ASSETS", dir_.path().c_str(), 1);
    }
    ~CombatAssets() { unsetenv("BONESIEGE_ASSETS"); }
    CombatAssets(const CombatAssets&) = delete;
    CombatAssets& operator=(const CombatAssets&) = delete;

private:
    TempFolder dir_;
};

}  // namespace testing_support
