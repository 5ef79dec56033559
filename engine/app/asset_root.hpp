// Where the game's data files live: beside a build's executable, under an install prefix, or where
// $BONESIEGE_ASSETS points.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The folder that holds the game's assets (looked up at each call; the game asks at start-up only):
//   1. $BONESIEGE_ASSETS when it is set and not empty;
//   2. walking up from the running executable's folder (at most three levels): a folder `assets`
//      (a build tree, where the build links it) or `share/bonesiege/assets` (an install prefix).
// Empty when none is found; assetPath() then names the relative path, and the loader's error says
// which file is missing.
std::filesystem::path assetRoot();
// assetRoot() / relative.
std::filesystem::path assetPath(const std::filesystem::path& relative);
// Searches from `start` as assetRoot() does from the executable (exposed for tests).
std::filesystem::path findAssetRootFrom(const std::filesystem::path& start);

}  // namespace engine
