// Fuzzes the preference store's read path: the input is the store file's bytes; it is opened both
// as a file the user named and as the default store, and every value is read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

void readEverything(engine::PrefStore& store) {
    for (const auto& e : store.all()) {
        store.getInt(e.key);
        store.getFloat(e.key);
        store.getString(e.key);
        store.find(e.key);
    }
    for (const char* key : {"FIRSTTIME", "HIGHSCORE", "HIGHSCOREFL", "language"}) store.getString(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::test_support::TempDir dir;
    static bool quiet = (engine::log::setEcho(false), true);
    (void)quiet;
    const std::string path = dir / "prefs.sqlite3";
    for (int pass = 0; pass < 2; ++pass) {
        // A fresh folder for each open: moving a damaged file aside leaves copies behind.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        std::string warning;
        auto store = pass == 0 ? engine::PrefStore::openNamed(path, &warning) : engine::PrefStore::open(path, &warning);
        if (store) readEverything(*store);
    }
    return 0;
}
