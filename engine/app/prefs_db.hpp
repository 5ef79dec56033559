// Private to the preference store: its SQLite connection and statements. Not for game code.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/app/prefs.hpp"

namespace engine {
namespace prefs_db {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Marks the file as ours ("BSpr") so another program's database is never mistaken for a store.
inline constexpr int kApplicationId = 0x42537072;
// Bumped when the table changes shape; a file with another version is not read as ours.
inline constexpr int kSchemaVersion = 1;

// One row per key. `value` has no declared type so each value keeps the storage class it was
// bound with (INTEGER, REAL or TEXT); `type` says which getter may read it.
inline constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1112764530;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1112764530 && kSchemaVersion == 1,
              "keep kCreateSchema's pragmas in step with the constants");

// Prepares `sql`; on failure returns null and puts SQLite's message into `error`.
Statement prepare(sqlite3* db, const char* sql, std::string& error);

}  // namespace prefs_db

struct PrefStore::Impl {
    prefs_db::Db db;
    prefs_db::Statement select;    // ?1 key -> type, value
    prefs_db::Statement upsert;    // ?1 key, ?2 type, ?3 value
    prefs_db::Statement selectAll; // -> key, type, value in key order
    std::string path;              // empty for an in-memory store
    std::mutex mutex;              // statements are shared, so one call at a time
    std::string lastReadError;     // a broken file fails every read; log each failure once

    // Prepares the three statements on `db`; false with `error` set if the schema is unusable.
    bool prepareStatements(std::string& error);
};

}  // namespace engine
