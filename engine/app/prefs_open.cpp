// Opening the preference store: folder creation, damage checks, moving a damaged file aside.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/prefs_db.hpp"
#include "engine/app/store_files.hpp"

namespace engine {
namespace {

using store_files::createParents;
using store_files::kCompanionSuffixes;
using store_files::exists;
using store_files::moveAside;

// How long a connection waits for another process's lock before giving up, in milliseconds. Many
// games starting at once on one store queue for it; each holds it for a few milliseconds.
constexpr int kBusyTimeoutMs = 10000;

struct Verdict {
    enum Kind { Ours, Empty, Damaged, Unusable } kind;
    std::string reason;
};

// What open() does with a file that is not a store.
enum class Foreign { MoveAside, Refuse };


std::string errorOf(sqlite3* db) { return sqlite3_errmsg(db); }

bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Verdict failure(sqlite3* db, int rc) {
    return {isDamageCode(rc) ? Verdict::Damaged : Verdict::Unusable, errorOf(db)};
}

// Runs a statement that yields one row and returns its first column as text.
bool queryText(sqlite3* db, const char* sql, std::string& out, Verdict& verdict) {
    std::string error;
    prefs_db::Statement statement = prefs_db::prepare(db, sql, error);
    if (!statement) {
        verdict = failure(db, sqlite3_extended_errcode(db));
        return false;
    }
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) {
        verdict = failure(db, rc);
        return false;
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return true;
}

bool queryInt(sqlite3* db, const char* sql, long long& out, Verdict& verdict) {
    std::string text;
    if (!queryText(db, sql, text, verdict)) return false;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// Decides whether `db` is one of our stores, an empty file to set up, or something else.
Verdict inspect(sqlite3* db) {
    Verdict verdict{Verdict::Ours, {}};
    std::string check;
    if (!queryText(db, "PRAGMA quick_check(1)", check, verdict)) return verdict;
    if (check != "ok") {
        // The report spans lines; the warning must stay one log line.
        for (char& c : check)
            if (c == '\n') c = ' ';
        return {Verdict::Damaged, "integrity check failed: " + check};
    }

    long long objects = 0, applicationId = 0, version = 0;
    if (!queryInt(db, "SELECT count(*) FROM sqlite_schema", objects, verdict) ||
        !queryInt(db, "PRAGMA application_id", applicationId, verdict) ||
        !queryInt(db, "PRAGMA user_version", version, verdict))
        return verdict;
    if (objects == 0 && applicationId == 0 && version == 0) return {Verdict::Empty, {}};
    if (applicationId != prefs_db::kApplicationId)
        return {Verdict::Damaged, "it is a database of another program (application id " +
                                      std::to_string(applicationId) + ")"};
    if (version != prefs_db::kSchemaVersion)
        return {Verdict::Damaged, "its format version is " + std::to_string(version) +
                                      ", this game reads version " +
                                      std::to_string(prefs_db::kSchemaVersion)};

    std::string columns;
    if (!queryText(db,
                   "SELECT coalesce(group_concat(name, ','), '') FROM "
                   "(SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                   columns, verdict))
        return verdict;
    if (columns != "key,type,value")
        return {Verdict::Damaged,
                "its prefs table has columns (" + columns + ") instead of (key,type,value)"};
    return verdict;
}

bool connect(const std::string& path, prefs_db::Db& db, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? errorOf(raw) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return true;
}

// Sets up the schema in an empty database. Another game may be doing the same to the same empty
// file, so the emptiness is checked again under the write lock and a store found there is kept.
bool createSchema(sqlite3* db, std::string& error) {
    auto fail = [&] {
        error = errorOf(db);  // read before the rollback, which clears it
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    std::string text;
    Verdict ignored;
    if (!queryText(db, "SELECT count(*) FROM sqlite_schema", text, ignored)) return fail();
    if (text == "0" && sqlite3_exec(db, prefs_db::kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

// link()'s answers on a file system that has no hard links at all.
bool noHardLinks(int why) { return why == EPERM || why == EMLINK || why == ENOSYS || why == EOPNOTSUPP; }

// Builds a complete store next to `path` and links it into place, so a store file is never seen
// half made. False with `error` set when that fails for a reason other than another game having
// put its own store there first (then the caller opens that one).
bool createWhole(const std::string& path, std::string& error) {
    const std::time_t missingAt = std::time(nullptr);
    static std::atomic<int> serial{0};
    const std::string temp = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    {
        prefs_db::Db db;
        if (!connect(temp, db, error) || !createSchema(db.get(), error)) {
            db.reset();
            std::remove(temp.c_str());
            return false;
        }
        // WAL is kept in the file's header, so every opener finds the store in its final mode.
        sqlite3_exec(db.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    }
    if (!store_files::exists(path)) store_files::moveOrphansAside(path, missingAt);
    bool placed = link(temp.c_str(), path.c_str()) == 0;
    int why = placed ? 0 : errno;
    if (!placed && noHardLinks(why)) {
        // A file system without hard links (the browser's, FAT): moving the whole store into place
        // is just as atomic, but would replace a store another game put there in the meantime.
        if (store_files::exists(path)) why = EEXIST;
        else if (std::rename(temp.c_str(), path.c_str()) == 0) placed = true;
        else why = errno;
    }
    std::remove(temp.c_str());
    for (const char* suffix : kCompanionSuffixes) std::remove((temp + suffix).c_str());
    if (placed || why == EEXIST) return true;
    error = "could not create it: " + std::generic_category().message(why);
    return false;
}

// Every commit is written through to the disk before the set call returns: WAL keeps that to
// one sync per set. A file system without WAL support keeps the rollback journal, which is
// just as durable with synchronous=FULL.
void makeDurable(sqlite3* db) {
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}



std::unique_ptr<PrefStore::Impl> readyImpl(prefs_db::Db db, std::string path,
                                           std::string& error) {
    auto impl = std::make_unique<PrefStore::Impl>();
    impl->db = std::move(db);
    impl->path = std::move(path);
    if (!impl->prepareStatements(error)) return nullptr;
    return impl;
}

// Opens the file as a store, creating it when missing and setting it up when empty. `verdict`
// says what was found; `wasEmpty` is set when an existing 0-byte file was set up.
std::unique_ptr<PrefStore::Impl> openFile(const std::string& path, Verdict& verdict, bool& wasEmpty) {
    wasEmpty = false;
    struct stat info;
    std::string error;
    if (stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            verdict = {Verdict::Unusable, "it is a folder or device, not a file"};
            return nullptr;
        }
    } else if (errno == ENOENT && !createWhole(path, error)) {
        verdict = {Verdict::Unusable, error};
        return nullptr;
    }
    prefs_db::Db db;
    if (!connect(path, db, error)) {
        verdict = {Verdict::Unusable, error};
        return nullptr;
    }
    verdict = inspect(db.get());
    if (verdict.kind == Verdict::Empty) {
        wasEmpty = true;
        if (!createSchema(db.get(), error)) verdict = {isDamageCode(sqlite3_extended_errcode(db.get())) ? Verdict::Damaged : Verdict::Unusable, error};
    }
    if (verdict.kind == Verdict::Damaged || verdict.kind == Verdict::Unusable) return nullptr;
    makeDurable(db.get());
    auto impl = readyImpl(std::move(db), path, error);
    // The checks above passed, so this is no damage of the file; leave it alone.
    if (!impl) verdict = {Verdict::Unusable, error};
    return impl;
}

// Opens the store at `path`, moving a damaged file aside first. Null when no file store can be
// had; `message` then says why and how to fix it, and it also reports a recovery that worked.
std::unique_ptr<PrefStore::Impl> openOrRecover(const std::string& path, Foreign foreign, std::string& message) {
    std::string error;
    if (!createParents(path, error)) {
        message = "preferences '" + path + "' cannot be stored: " + error +
                  ". Move whatever is in the way or fix the folder's permissions, or set "
                  "XDG_DATA_HOME to a writable folder";
        return nullptr;
    }
    Verdict verdict;
    bool wasEmpty = false;
    std::unique_ptr<PrefStore::Impl> impl = openFile(path, verdict, wasEmpty);
    if (impl && wasEmpty)
        message = "preference file '" + path + "' was empty (0 bytes), so a fresh store was started in it; "
                  "settings are back to their defaults";
    if (verdict.kind == Verdict::Unusable) {
        message = "preference file '" + path + "' cannot be opened (" + verdict.reason +
                  ") and was left as it is. Check that you may read and write it and its folder, "
                  "or quit the other copy of the game that is using it";
        return nullptr;
    }
    if (verdict.kind != Verdict::Damaged) return impl;
    if (foreign == Foreign::Refuse) {
        message = "'" + path + "' is not a Bone Siege preference store (" + verdict.reason +
                  ") and was left as it is. Name another file with --prefs, or a new one";
        return nullptr;
    }

    std::string moved;
    if (!moveAside(path, moved, error)) {
        message = "preference file '" + path + "' is damaged (" + verdict.reason +
                  ") and could not be moved aside (" + error +
                  "), so it was left as it is. Move or delete it to start afresh";
        return nullptr;
    }
    message = "preference file '" + path + "' was damaged (" + verdict.reason +
              "); it was moved, bytes unchanged, to '" + moved +
              "' and a fresh store was started, so settings are back to their defaults. "
              "To recover old values, open the moved file with sqlite3";
    impl = openFile(path, verdict, wasEmpty);
    if (!impl) message += "; but the fresh store could not be created (" + verdict.reason + ")";
    return impl;
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::openInMemory() {
    prefs_db::Db db;
    std::string error;
    std::unique_ptr<Impl> impl;
    if (connect(":memory:", db, error) && createSchema(db.get(), error))
        impl = readyImpl(std::move(db), std::string(), error);
    if (!impl) {
        // Only an SQLite out of memory gets here; there is nothing left to fall back to.
        log::error("could not create an in-memory preference store: " + error);
        std::abort();
    }
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path, std::string* warning) {
    std::string message;
    std::unique_ptr<Impl> impl = openOrRecover(path, Foreign::MoveAside, message);
    if (!impl)
        message += "; this run keeps preferences in memory only, so changes are lost at exit";
    if (!message.empty()) warning ? log::warnShownByCaller(message) : log::warn(message);
    if (warning) *warning = message;
    if (!impl) return openInMemory();
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::openNamed(const std::string& path, std::string* warning) {
    std::string message;
    std::unique_ptr<Impl> impl = openOrRecover(path, Foreign::Refuse, message);
    if (!message.empty()) warning ? log::warnShownByCaller(message) : log::warn(message);
    if (warning) *warning = message;
    if (!impl) return nullptr;
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}
std::string PrefStore::defaultPathFrom(const char* xdgDataHome, const char* home) {
    constexpr const char* kRelative = "bonesiege/prefs.sqlite3";
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/" + kRelative;
    if (home && *home) return std::string(home) + "/.local/share/" + kRelative;
    // No home at all (a stripped-down service account): the working folder is all there is.
    return kRelative;
}

std::string PrefStore::defaultPath() {
    return defaultPathFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace engine
