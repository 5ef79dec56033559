// File chores shared by the game's SQLite stores: making their folders, moving a damaged file aside,
// and a dead store's log out of a new store's way.
#pragma once

#include <ctime>
#include <string>

namespace engine::store_files {

// SQLite keeps a store's pending state in files next to it; they travel with the main file.
inline constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Whether anything (a file, a folder, a link) is at `path`.
bool exists(const std::string& path);
// Creates each missing folder above `path` with mode 0700, as the XDG rules ask; false with `error`
// naming the folder when one cannot be made or a file is in its way.
bool createParents(const std::string& path, std::string& error);
// Renames `path` and its SQLite companions (-wal, -shm, -journal) to "<path>.damaged-<UTC timestamp>"
// (with "-2", "-3"... when taken), bytes unchanged; `moved` gets the new main name.
bool moveAside(const std::string& path, std::string& moved, std::string& error);
// Companions left beside a store that is gone (the game was killed, then the main file deleted)
// belong to that store: SQLite would replay its log into a new store made at `path`. Each one last
// written before `missingAt` (when the caller found nothing at `path`; a margin of seconds allows
// for coarse file times) is renamed to "<path>.orphaned-<UTC timestamp><suffix>", bytes unchanged,
// with a warning naming it. A younger one is left alone: another game may have just made the store
// and be writing to it.
void moveOrphansAside(const std::string& path, std::time_t missingAt);
// Called after each write to a store. In the browser the store's folder is a copy in memory of the
// page's IndexedDB, so the change is handed to IndexedDB now; elsewhere the file is already on disk.
void persist();

}  // namespace engine::store_files
