// SQLite behind the local leaderboards: opening with damage checks, durable writes, ranked reads.
#include "packages/game_services/leaderboard_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>


#include "engine/app/log.hpp"
#include "engine/app/store_files.hpp"

namespace gamesvc {

namespace {
// Marks the file as ours ("BSLb"), so another program's database is never read as a leaderboard.
constexpr int kApplicationId = 0x42534c62;
// inspect treats a file with a different version as Damaged, so raising this number makes open
// move existing players' files aside. The outbox table was added without touching it for that
// reason: CREATE TABLE IF NOT EXISTS is enough.
constexpr int kSchemaVersion = 1;
// How long SQLite keeps retrying when another connection holds the lock, before a statement fails
// as busy.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE scores ("
    " leaderboard TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL,"
    " reached INTEGER NOT NULL,"  // order of arrival: an earlier score ranks first among equals
    " PRIMARY KEY (leaderboard, player)) WITHOUT ROWID;"
    "CREATE TABLE pending (id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, value INTEGER NOT NULL);"
    "CREATE TABLE profile (name TEXT NOT NULL);"  // at most one row: the local player's chosen name
    "PRAGMA application_id = 1112755298;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// Added after the first files were written: created where missing, so those files read on and an
// older game still reads newer files (it ignores the table).
constexpr const char* kCreateOutbox =
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, report_id TEXT NOT NULL UNIQUE,"
    " leaderboard TEXT NOT NULL, value INTEGER NOT NULL)";
// SQL text cannot refer to the constants, so the numbers stand there a second time in decimal:
// 0x42534c62 is 1112755298.
static_assert(kApplicationId == 1112755298 && kSchemaVersion == 1, "keep kCreateSchema's pragmas in step");

// The _v2 close tolerates statements that are not finalized yet: the connection then lingers until
// the last of them goes.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;

// A prepared statement finalized when it goes.
class Statement {
public:
    // A failed prepare leaves s_ null, which row and run report as false. Callers can therefore
    // chain bind calls and look only at the final result.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call, and
    // the explicit length means it needs no terminator. Parameters count from 1, while the columns
    // read by text and integer count from 0.
    Statement& bind(int i, std::string_view text) {
        sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    // False means either that the rows have ended or that the step failed, so a read loop stops in
    // both cases.
    bool row() { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
    // For statements that return no rows. An insert or delete that changed nothing still finishes
    // with SQLITE_DONE and counts as success.
    bool run() { return s_ && sqlite3_step(s_) == SQLITE_DONE; }
    // The text is fetched before its byte count, so the count belongs to the UTF-8 form just
    // produced. A NULL column becomes an empty string.
    std::string text(int c) const {
        const unsigned char* t = sqlite3_column_text(s_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s_, c)))
                 : std::string();
    }
    int64_t integer(int c) const { return sqlite3_column_int64(s_, c); }
    std::string error() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }



// Decides what happens to the file: Ours is used, Empty receives the schema, Damaged is moved
// aside and replaced, Unusable stays untouched while the store falls back to memory.
enum class Verdict { Ours, Empty, Damaged, Unusable };

// Clears ok on failure but never sets it, so several queries can share one flag that is tested
// once at the end.
int64_t queryInt(sqlite3* db, const char* sql, bool& ok) {
    Statement s(db, sql);
    if (!s.row()) {
        ok = false;
        return 0;
    }
    return s.integer(0);
}

// Sorts an open database into a Verdict without writing to it. The structural check comes first,
// because the later queries mean little on a broken file.
Verdict inspect(sqlite3* db, std::string& reason) {
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.row()) {
        reason = sqlite3_errmsg(db);
        // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and
        // 779 & 0xff gives 11, SQLITE_CORRUPT. Other failures, such as a lock held elsewhere,
        // become Unusable so that a sound file is not moved away.
        int primary = sqlite3_extended_errcode(db) & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Unusable;
    }
    if (check.text(0) != "ok") {
        reason = "integrity check failed";
        return Verdict::Damaged;
    }
    bool ok = true;
    int64_t objects = queryInt(db, "SELECT count(*) FROM sqlite_schema", ok);
    int64_t id = queryInt(db, "PRAGMA application_id", ok);
    int64_t version = queryInt(db, "PRAGMA user_version", ok);
    if (!ok) {
        reason = sqlite3_errmsg(db);
        return Verdict::Unusable;
    }
    if (objects == 0 && id == 0 && version == 0) return Verdict::Empty;
    if (id != kApplicationId) {
        reason = "it is a database of another program (application id " + std::to_string(id) + ")";
        return Verdict::Damaged;
    }
    if (version != kSchemaVersion) {
        reason = "its format version is " + std::to_string(version) + ", this game reads version 1";
        return Verdict::Damaged;
    }
    return Verdict::Ours;
}


// Opens or creates the database but does not judge its content: SQLite reads the file lazily, so a
// file in another format usually shows up only in inspect.
DbPtr connect(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Ownership is taken before rc is tested, because SQLite normally hands out a handle even when
    // opening fails, and that handle must be closed too. raw is null only when no handle could be
    // allocated, hence the sqlite3_errstr branch.
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return db;
}

// Opens `path` as a store; null with `verdict` and `reason` saying why not.
DbPtr openFile(const std::string& path, Verdict& verdict, std::string& reason) {
    struct stat info;
    // A path that does not exist passes this test, and connect then creates the file.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        verdict = Verdict::Unusable;
        reason = "it is a folder or device, not a file";
        return nullptr;
    }
    DbPtr db = connect(path, reason);
    if (!db) {
        verdict = Verdict::Unusable;
        return nullptr;
    }
    verdict = inspect(db.get(), reason);
    if (verdict == Verdict::Empty) {
        if (exec(db.get(), kCreateSchema)) {
            verdict = Verdict::Ours;
        } else {
            // The message is copied before the rollback, which would replace it with its own
            // result.
            reason = sqlite3_errmsg(db.get());
            exec(db.get(), "ROLLBACK");
            verdict = Verdict::Unusable;
        }
    }
    // Runs for older stores as well as new ones, which is how a file written before the outbox
    // existed gains the table.
    if (verdict == Verdict::Ours && !exec(db.get(), kCreateOutbox)) {
        reason = sqlite3_errmsg(db.get());
        verdict = Verdict::Unusable;
    }
    // Returning null also closes the connection, so open can rename a damaged file without this
    // handle still holding it.
    if (verdict == Verdict::Damaged || verdict == Verdict::Unusable) return nullptr;
    // Each write is on disk before it returns: WAL with a full sync per commit.
    exec(db.get(), "PRAGMA journal_mode = WAL");
    exec(db.get(), "PRAGMA synchronous = FULL");
    return db;
}


// A transaction rolled back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout, so nothing read
    // inside can be changed by another writer before the commit. If BEGIN fails, open_ stays false
    // and the destructor rolls back nothing.
    explicit Transaction(sqlite3* db) : db_(db), open_(exec(db, "BEGIN IMMEDIATE")) {}
    ~Transaction() {
        if (open_) exec(db_, "ROLLBACK");
    }
    explicit operator bool() const { return open_; }
    // A failed COMMIT leaves open_ set, so the destructor still rolls back.
    bool commit() {
        if (!open_ || !exec(db_, "COMMIT")) return false;
        open_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool open_;
};

// Inserts a first score or replaces a lower one, inside the caller's transaction. If 500 is
// stored, submitting 400 or 500 changes nothing and still returns true, so an equal score keeps
// its earlier place. A kept score gets the highest reached of all boards plus one: 8 after 7, or 1
// in an empty table.
bool submitIn(sqlite3* db, std::string_view id, std::string_view player, int64_t value) {
    Statement s(db,
                "INSERT INTO scores (leaderboard, player, value, reached) "
                "VALUES (?1, ?2, ?3, (SELECT coalesce(max(reached), 0) + 1 FROM scores)) "
                "ON CONFLICT (leaderboard, player) DO UPDATE SET value = excluded.value, reached = excluded.reached "
                "WHERE excluded.value > scores.value");
    return s.bind(1, id).bind(2, player).bind(3, value).run();
}

// The rank is one more than the number of strictly higher scores on the same board: in 900, 700,
// 700, 500 the last has three above it and ranks 4. The text ends in an open WHERE clause so that
// callers can append a condition or an ordering. entryAt relies on this column order.
constexpr const char* kRanked =
    "SELECT player, value, (SELECT count(*) FROM scores b WHERE b.leaderboard = s.leaderboard AND b.value > s.value) + 1 "
    "FROM scores s WHERE leaderboard = ?1 ";

LeaderboardEntry entryAt(const Statement& s) { return {static_cast<int>(s.integer(2)), s.text(0), s.integer(1)}; }
}  // namespace

// Defined here so that the header needs no SQLite types.
struct LeaderboardStore::Db {
    DbPtr db;
};

LeaderboardStore::LeaderboardStore(std::unique_ptr<Db> db, std::string path) : db_(std::move(db)), path_(std::move(path)) {}
// Has to stand where Db is complete, because destroying the unique_ptr deletes it.
LeaderboardStore::~LeaderboardStore() = default;

// Skips inspect, since a :memory: database always starts empty. The empty path marks a store
// without a file, and the private constructor rules out make_unique.
std::unique_ptr<LeaderboardStore> LeaderboardStore::openInMemory() {
    std::string error;
    auto db = std::make_unique<Db>();
    db->db = connect(":memory:", error);
    if (db->db && exec(db->db.get(), kCreateSchema)) exec(db->db.get(), kCreateOutbox);
    return std::unique_ptr<LeaderboardStore>(new LeaderboardStore(std::move(db), {}));
}

// Tries the file, then a fresh file in place of a damaged one, then memory. Each problem adds to
// message, which is logged and copied to *warning; after a clean open the caller's string is
// overwritten with an empty one.
std::unique_ptr<LeaderboardStore> LeaderboardStore::open(const std::string& path, std::string* warning) {
    std::string message, reason, error;
    Verdict verdict = Verdict::Unusable;
    DbPtr db;
    if (!engine::store_files::createParents(path, error)) {
        message = "leaderboard '" + path + "' cannot be stored: " + error;
    } else {
        db = openFile(path, verdict, reason);
        if (verdict == Verdict::Unusable) {
            message = "leaderboard file '" + path + "' cannot be opened (" + reason +
                      ") and was left as it is; check its permissions or quit the other copy of the game";
        } else if (verdict == Verdict::Damaged) {
            std::string moved;
            if (!engine::store_files::moveAside(path, moved, error)) {
                message = "leaderboard file '" + path + "' is damaged (" + reason + ") and could not be moved aside (" +
                          error + "); move or delete it to start afresh";
            } else {
                message = "leaderboard file '" + path + "' was damaged (" + reason + "); it was moved, unchanged, to '" +
                          moved + "' and a fresh leaderboard was started";
                // The path is vacant after the move, so this creates a new file and fills it with
                // the schema. If that fails too, db stays null and the memory fallback below
                // applies.
                db = openFile(path, verdict, reason);
            }
        }
    }
    if (!db) message += "; this run keeps the leaderboard in memory only";
    if (!message.empty()) engine::log::warn(message);
    if (warning) *warning = message;
    if (!db) return openInMemory();
    auto holder = std::make_unique<Db>();
    holder->db = std::move(db);
    return std::unique_ptr<LeaderboardStore>(new LeaderboardStore(std::move(holder), path));
}

// The steps short-circuit, so a failure skips the rest and t rolls back on return. The warning is
// built while t is still alive, before that rollback can replace SQLite's message. A value that
// does not beat the stored best also returns true.
bool LeaderboardStore::submit(std::string_view id, std::string_view player, int64_t value) {
    sqlite3* db = db_->db.get();
    Transaction t(db);
    bool ok = t && submitIn(db, id, player, value) && t.commit();
    if (!ok) engine::log::warn("leaderboard: could not store a score in '" + path_ + "': " + sqlite3_errmsg(db));
    return ok;
}

std::vector<LeaderboardEntry> LeaderboardStore::top(std::string_view id, int count) const {
    std::vector<LeaderboardEntry> out;
    // The concatenated text lives only until the end of this line, which is enough because the
    // constructor prepares it right away.
    Statement s(db_->db.get(), (std::string(kRanked) + "ORDER BY value DESC, reached ASC LIMIT ?2").c_str());
    // SQLite reads a negative LIMIT as no limit, so a negative count returns the whole board and 0
    // returns nothing.
    s.bind(1, id).bind(2, static_cast<int64_t>(count));
    while (s.row()) out.push_back(entryAt(s));
    return out;
}

// The primary key allows at most one matching row. The player condition applies to the outer query
// only, so the rank still counts everyone on the board.
std::optional<LeaderboardEntry> LeaderboardStore::entryOf(std::string_view id, std::string_view player) const {
    Statement s(db_->db.get(), (std::string(kRanked) + "AND player = ?2").c_str());
    s.bind(1, id).bind(2, player);
    if (!s.row()) return std::nullopt;
    return entryAt(s);
}

std::vector<std::string> LeaderboardStore::leaderboards() const {
    std::vector<std::string> out;
    Statement s(db_->db.get(), "SELECT DISTINCT leaderboard FROM scores ORDER BY leaderboard");
    while (s.row()) out.push_back(s.text(0));
    return out;
}

std::string LeaderboardStore::profileName() const {
    Statement s(db_->db.get(), "SELECT name FROM profile LIMIT 1");
    return s.row() ? s.text(0) : std::string();
}

// Deleting and inserting in one transaction keeps the table at one row, and a failure between the
// two leaves the old name in place.
bool LeaderboardStore::setProfileName(std::string_view name) {
    sqlite3* db = db_->db.get();
    Transaction t(db);
    Statement insert(db, "INSERT INTO profile (name) VALUES (?1)");
    bool ok = t && exec(db, "DELETE FROM profile") && insert.bind(1, name).run() && t.commit();
    if (!ok) engine::log::warn("leaderboard: could not store the player's name in '" + path_ + "': " + sqlite3_errmsg(db));
    return ok;
}

// A single statement outside a transaction commits by itself, so none is opened here. A report id
// that is already kept is skipped and still returns true.
bool LeaderboardStore::addToOutbox(const OutboxReport& r) {
    sqlite3* db = db_->db.get();
    Statement s(db, "INSERT INTO outbox (report_id, leaderboard, value) VALUES (?1, ?2, ?3) ON CONFLICT (report_id) DO NOTHING");
    bool ok = s.bind(1, r.reportId).bind(2, r.leaderboardId).bind(3, r.value).run();
    if (!ok) engine::log::warn("leaderboard: could not keep a report for the shared board in '" + path_ + "': " + sqlite3_errmsg(db));
    return ok;
}

std::vector<OutboxReport> LeaderboardStore::outbox() const {
    std::vector<OutboxReport> out;
    Statement s(db_->db.get(), "SELECT report_id, leaderboard, value FROM outbox ORDER BY id");
    while (s.row()) out.push_back({s.text(0), s.text(1), s.integer(2)});
    return out;
}

// Returns true for an unknown id as well, so removing a report twice does no harm.
bool LeaderboardStore::removeFromOutbox(std::string_view reportId) {
    Statement s(db_->db.get(), "DELETE FROM outbox WHERE report_id = ?1");
    return s.bind(1, reportId).run();
}

// Nothing rejects duplicates here: the same score reported twice gives two rows, which submitIn
// later reduces to the best one.
bool LeaderboardStore::addPending(std::string_view id, int64_t value) {
    sqlite3* db = db_->db.get();
    Statement s(db, "INSERT INTO pending (leaderboard, value) VALUES (?1, ?2)");
    bool ok = s.bind(1, id).bind(2, value).run();
    if (!ok) engine::log::warn("leaderboard: could not keep a report in '" + path_ + "': " + sqlite3_errmsg(db));
    return ok;
}

std::vector<PendingReport> LeaderboardStore::pending() const {
    std::vector<PendingReport> out;
    Statement s(db_->db.get(), "SELECT leaderboard, value FROM pending ORDER BY id");
    while (s.row()) out.push_back({s.text(0), s.integer(1)});
    return out;
}

// With nothing pending it returns before taking the write lock. Otherwise the first failed submit
// skips the remaining ones and the delete, and the rollback leaves both the scores and the pending
// reports as they were.
bool LeaderboardStore::flushPending(std::string_view player) {
    sqlite3* db = db_->db.get();
    std::vector<PendingReport> reports = pending();
    if (reports.empty()) return true;
    Transaction t(db);
    bool ok = static_cast<bool>(t);
    for (const PendingReport& r : reports) ok = ok && submitIn(db, r.leaderboardId, player, r.value);
    ok = ok && exec(db, "DELETE FROM pending") && t.commit();
    if (!ok) engine::log::warn("leaderboard: could not hand over the kept reports in '" + path_ + "'");
    return ok;
}

}  // namespace gamesvc
