// Making a store's folders, moving a damaged store aside with its companions, and a dead store's
// companions out of a new one's way.
#include "engine/app/store_files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/app/log.hpp"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Writes the in-memory folders back to IndexedDB. A sync already running picks this change up, as the
// page starts another one when it ends (web/shell.js keeps at most one in flight).
EM_JS(void, bs_persist_stores, (), {
    if (typeof Module.persistStores === "function") Module.persistStores();
});
#endif

namespace engine::store_files {

namespace {

std::string timestampUtc() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}
}  // namespace

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Creates each missing folder above `path` with mode 0700, as the XDG rules ask.
bool createParents(const std::string& path, std::string& error) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) {
            error = "could not create folder '" + folder + "': " +
                    std::generic_category().message(errno);
            return false;
        }
        struct stat info;
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = "'" + folder + "' is in the way of a folder of that name";
            return false;
        }
    }
    return true;
}

namespace {
// `stem`, or `stem` with "-2", "-3"... when taken: by a file of that name, or (with `companionsToo`)
// by a companion of it.
std::string unusedName(const std::string& stem, bool companionsToo) {
    auto taken = [companionsToo](const std::string& name) {
        if (!companionsToo) return exists(name);
        for (const char* suffix : kCompanionSuffixes)
            if (exists(name + suffix)) return true;
        return false;
    };
    std::string name = stem;
    for (int n = 2; taken(name); ++n) name = stem + "-" + std::to_string(n);
    return name;
}
}  // namespace

// Renames `path` (and its companions) to a name no file has yet; returns the new main name.
bool moveAside(const std::string& path, std::string& moved, std::string& error) {
    moved = unusedName(path + ".damaged-" + timestampUtc(), false);
    if (std::rename(path.c_str(), moved.c_str()) != 0) {
        error = std::generic_category().message(errno);
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path + suffix;
        if (exists(companion) && std::rename(companion.c_str(), (moved + suffix).c_str()) != 0)
            log::warn("could not move '" + companion + "' next to '" + moved +
                      "': " + std::generic_category().message(errno));
    }
    return true;
}

void moveOrphansAside(const std::string& path, std::time_t missingAt) {
    constexpr std::time_t kMarginSeconds = 2;  // file times may be whole seconds, or two (FAT)
    std::string base;
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        struct stat info;
        if (lstat(companion.c_str(), &info) != 0 || info.st_mtime + kMarginSeconds >= missingAt) continue;
        if (base.empty()) base = unusedName(path + ".orphaned-" + timestampUtc(), true);
        const std::string moved = base + suffix;
        if (std::rename(companion.c_str(), moved.c_str()) == 0)
            log::warn("'" + companion + "' was left by a store that is gone; moved, unchanged, to '" + moved +
                      "' so the new store does not take it in");
        else
            log::warn("could not move '" + companion + "' out of the new store's way: " +
                      std::generic_category().message(errno));
    }
}

void persist() {
#if defined(__EMSCRIPTEN__)
    bs_persist_stores();
#endif
}

}  // namespace engine::store_files
