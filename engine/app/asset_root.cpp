// Finding the asset folder relative to the executable, so a build tree and an installed copy both
// run without a path compiled in.
#include "engine/app/asset_root.hpp"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path executableFolder() {
    std::error_code ec;
#if defined(__EMSCRIPTEN__)
    // The page packs the assets at the root, where the game starts; under node /proc/self/exe is
    // node itself, so the folder the game is started in stands for its own.
    return std::filesystem::current_path(ec);
#endif
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::filesystem::current_path(ec);
    return exe.parent_path();
}
bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}
}  // namespace

std::filesystem::path findAssetRootFrom(const std::filesystem::path& start) {
    std::filesystem::path dir = start;
    for (int level = 0; level < 4 && !dir.empty(); ++level) {
        if (isFolder(dir / "assets")) return dir / "assets";
        if (isFolder(dir / "share" / "bonesiege" / "assets")) return dir / "share" / "bonesiege" / "assets";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

std::filesystem::path assetRoot() {
    if (const char* env = std::getenv("BONESIEGE_ASSETS"); env && *env) return std::filesystem::path(env);
    return findAssetRootFrom(executableFolder());
}

std::filesystem::path assetPath(const std::filesystem::path& relative) { return assetRoot() / relative; }

}  // namespace engine
