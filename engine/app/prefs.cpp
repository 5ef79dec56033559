// Typed reads and durable writes of the preference store.
#include "engine/app/prefs.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "engine/app/float_text.hpp"
#include "engine/app/log.hpp"
#include "engine/app/prefs_db.hpp"
#include "engine/app/store_files.hpp"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// One decoded row. The decode step fills both members together, so the alternative held in value
// always agrees with type.
struct Row {
    PrefStore::Type type;
    Value value;
};

// These tags are what the table's CHECK constraint accepts and what parseTag reads back, so the
// three places must change together. They are string literals, which lets callers keep the pointer
// without copying.
const char* typeTag(PrefStore::Type type) {
    switch (type) {
        case PrefStore::Type::Int: return "int";
        case PrefStore::Type::Float: return "float";
        case PrefStore::Type::String: return "string";
    }
    return "string";
}

// An unknown tag gives nullopt, which compares unequal to every Type, so decode falls through all
// its branches and treats the row as unset.
std::optional<PrefStore::Type> parseTag(std::string_view tag) {
    if (tag == "int") return PrefStore::Type::Int;
    if (tag == "float") return PrefStore::Type::Float;
    if (tag == "string") return PrefStore::Type::String;
    return std::nullopt;
}

// The view points into SQLite's own buffer and is valid only until the statement is stepped, reset
// or finalized. Copy it before any of these.
std::string_view columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    // The length is asked for after the text, because sqlite3_column_bytes then counts the bytes
    // of that same UTF-8 form. Using it rather than a terminator keeps strings with embedded NUL
    // bytes whole.
    auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
    return std::string_view(reinterpret_cast<const char*>(text), bytes);
}

// Decodes columns (type, value) starting at `first`. A row whose value does not fit its type
// can only come from editing the file by hand; it reads as absent, like a key never written.
std::optional<Row> decode(sqlite3_stmt* statement, int first, std::string_view key) {
    std::optional<PrefStore::Type> type = parseTag(columnText(statement, first));
    // The storage class is read before the value is fetched, since fetching it as another type
    // could convert it and make the reported class meaningless.
    int storage = sqlite3_column_type(statement, first + 1);
    std::optional<Row> row;
    if (type == PrefStore::Type::Int && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(statement, first + 1);
        // SQLite integers have 64 bits. A stored 3000000000 has the right storage class but
        // exceeds 2147483647, so it reads as unset instead of being narrowed to a wrong number.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            row = Row{*type, static_cast<int>(v)};
    } else if (type == PrefStore::Type::Float && storage == SQLITE_FLOAT) {
        double v = sqlite3_column_double(statement, first + 1);
        // The range is checked before the cast, because converting a double beyond float's range
        // is undefined. A stored 1e39 is above the float maximum of about 3.4e38 and is rejected,
        // while infinity has a float form and is let through by its own test.
        if (std::isinf(v) || std::fabs(v) <= std::numeric_limits<float>::max())
            row = Row{*type, static_cast<float>(v)};
    } else if (type == PrefStore::Type::String && storage == SQLITE_TEXT) {
        row = Row{*type, std::string(columnText(statement, first + 1))};
    }
    if (!row)
        log::warn("preference '" + std::string(key) +
                  "' holds a value that does not match its type and reads as unset; "
                  "set it again to repair it");
    return row;
}

// The two get_if tests rule out int and float, so the final std::get cannot throw. A new
// alternative in Value needs its own branch here.
std::string toText(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return floatText(*f);
    return std::get<std::string>(value);
}

std::string where(const std::string& path) {
    return path.empty() ? std::string("the in-memory store") : "'" + path + "'";
}

}  // namespace

namespace prefs_db {

// SQLite's message is copied before the finalize call, as later calls on the connection may
// replace it. error is written only on failure, so one string can serve several calls in a row.
Statement prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

}  // namespace prefs_db

// All three are attempted even after one fails. If several fail, error holds the message of the
// last one.
bool PrefStore::Impl::prepareStatements(std::string& error) {
    select = prefs_db::prepare(db.get(), "SELECT type, value FROM prefs WHERE key = ?1", error);
    upsert = prefs_db::prepare(db.get(),
                               "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                               "value = excluded.value",
                               error);
    selectAll =
        prefs_db::prepare(db.get(), "SELECT key, type, value FROM prefs ORDER BY key", error);
    return select && upsert && selectAll;
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view need not outlive this call,
// and the explicit length means it need not end in NUL.
void bindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Only a message that differs from the last one reported is logged, so the key named is the first
// that hit the error. The caller must hold impl.mutex, which guards lastReadError and the
// connection's error message.
void reportReadError(PrefStore::Impl& impl, std::string_view key) {
    std::string message = sqlite3_errmsg(impl.db.get());
    if (message == impl.lastReadError) return;
    impl.lastReadError = message;
    log::error("could not read preference '" + std::string(key) + "' from " + where(impl.path) +
               ": " + message + "; the fallback value is used. If this repeats, quit the game "
               "and check the file (it is moved aside and replaced on the next start if damaged)");
}

// The caller holds impl.mutex.
std::optional<Row> readRowLocked(PrefStore::Impl& impl, std::string_view key) {
    sqlite3_stmt* statement = impl.select.get();
    bindKey(statement, key);
    // key is the primary key, so one step finds the only possible row. SQLITE_DONE means there is
    // none, which is a normal answer and not an error.
    int rc = sqlite3_step(statement);
    std::optional<Row> row;
    if (rc == SQLITE_ROW)
        row = decode(statement, 0, key);
    else if (rc != SQLITE_DONE)
        reportReadError(impl, key);
    // decode has copied the value by now, so its buffer may go. Without the reset the SELECT would
    // stay active and keep its read transaction open, and the next bind on it would fail.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return row;
}

std::optional<Row> readRow(PrefStore::Impl& impl, std::string_view key) {
    std::lock_guard lock(impl.mutex);
    return readRowLocked(impl, key);
}

// Types are matched exactly, with no conversion between numbers: with 2.5 stored as a float,
// getInt(key, 7) returns 7.
template <class T>
T valueOr(const std::optional<Row>& row, const T& fallback) {
    if (row)
        if (const T* value = std::get_if<T>(&row->value)) return *value;
    return fallback;
}

template <class T>
T readAs(PrefStore::Impl& impl, std::string_view key, const T& fallback) {
    return valueOr<T>(readRow(impl, key), fallback);
}

// What a set binds: the value as given, without copying a string.
using ValueRef = std::variant<int, float, std::string_view>;

// The tag follows from the alternative held, so the type and value columns written by one upsert
// cannot disagree.
PrefStore::Type typeOf(const ValueRef& value) {
    if (std::holds_alternative<int>(value)) return PrefStore::Type::Int;
    if (std::holds_alternative<float>(value)) return PrefStore::Type::Float;
    return PrefStore::Type::String;
}

void bindValue(sqlite3_stmt* statement, int index, const ValueRef& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, index, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, index, *f);  // exact: every float is a double
    } else {
        auto text = std::get<std::string_view>(value);
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
}

void reportWriteError(PrefStore::Impl& impl, std::string_view key, const std::string& message) {
    log::error("could not save preference '" + std::string(key) + "' to " + where(impl.path) +
               ": " + message + "; its previous value is kept. Check free disk space and that "
               "the file and its folder are writable");
}

// The caller holds impl.mutex. Empty on success, else SQLite's message.
std::string writeRowLocked(PrefStore::Impl& impl, std::string_view key, const ValueRef& value) {
    sqlite3_stmt* statement = impl.upsert.get();
    bindKey(statement, key);
    // The tag is a static literal, so SQLite may keep the pointer without a copy. The length -1
    // tells it to read up to the NUL.
    sqlite3_bind_text(statement, 2, typeTag(typeOf(value)), -1, SQLITE_STATIC);
    bindValue(statement, 3, value);
    int rc = sqlite3_step(statement);
    // The message is taken right after the step, before the reset and any later call on the
    // connection can change it.
    std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(impl.db.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return {};
    // An empty result means success to the callers, so a failure without a message still has to
    // return some text.
    return message.empty() ? std::string("unknown error") : message;
}

// With no BEGIN, the upsert runs in autocommit mode and its commit is part of the step. The mutex
// is held until the error handling is done, so no other thread's statement can run in between.
bool writeRow(PrefStore::Impl& impl, std::string_view key, const ValueRef& value) {
    std::lock_guard lock(impl.mutex);
    std::string message = writeRowLocked(impl, key, value);
    if (message.empty()) {
        store_files::persist();  // the browser's store is saved to IndexedDB after each write
        return true;
    }
    // A failed statement rolls its own transaction back; make sure nothing is left open that
    // would swallow the next set.
    if (!sqlite3_get_autocommit(impl.db.get()))
        sqlite3_exec(impl.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    reportWriteError(impl, key, message);
    return false;
}

void refuseNaN(std::string_view key) {
    // SQLite turns NaN into NULL; refusing keeps the old value instead of losing the key.
    log::error("refusing to save NaN as preference '" + std::string(key) +
               "'; its previous value is kept. The caller computed an invalid number");
}

}  // namespace

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting Impl needs its full definition, which the public header only
// declares. Impl declares db first, so its statements are finalized before the connection is
// closed.
PrefStore::~PrefStore() = default;

int PrefStore::getInt(std::string_view key, int fallback) const {
    return readAs<int>(*impl_, key, fallback);
}

float PrefStore::getFloat(std::string_view key, float fallback) const {
    return readAs<float>(*impl_, key, fallback);
}

std::string PrefStore::getString(std::string_view key, const std::string& fallback) const {
    return readAs<std::string>(*impl_, key, fallback);
}

bool PrefStore::setInt(std::string_view key, int value) {
    return writeRow(*impl_, key, value);
}

bool PrefStore::setFloat(std::string_view key, float value) {
    // NaN is caught before anything is bound, so the table is not touched. Infinity passes and can
    // be read back.
    if (std::isnan(value)) {
        refuseNaN(key);
        return false;
    }
    return writeRow(*impl_, key, value);
}

bool PrefStore::setString(std::string_view key, std::string_view value) {
    return writeRow(*impl_, key, value);
}

// Batch methods use the Locked helpers because transaction already holds the mutex. They run on
// the same connection, so a read sees the sets made earlier in the same batch.
int PrefStore::Batch::getInt(std::string_view key, int fallback) const {
    return valueOr<int>(readRowLocked(impl_, key), fallback);
}

float PrefStore::Batch::getFloat(std::string_view key, float fallback) const {
    return valueOr<float>(readRowLocked(impl_, key), fallback);
}

std::string PrefStore::Batch::getString(std::string_view key, const std::string& fallback) const {
    return valueOr<std::string>(readRowLocked(impl_, key), fallback);
}

void PrefStore::Batch::setInt(std::string_view key, int value) {
    // After one failure the later sets are skipped. Some errors, such as a full disk, make SQLite
    // roll back the whole transaction by itself, and a set run after that would commit on its own.
    if (failed_) return;
    if (std::string e = writeRowLocked(impl_, key, value); !e.empty()) {
        reportWriteError(impl_, key, e);
        failed_ = true;
    }
}

void PrefStore::Batch::setFloat(std::string_view key, float value) {
    if (failed_) return;
    if (std::isnan(value)) {
        refuseNaN(key);
        // Nothing has gone wrong in SQLite here, but the flag makes transaction roll back the
        // earlier sets as well.
        failed_ = true;
        return;
    }
    if (std::string e = writeRowLocked(impl_, key, value); !e.empty()) {
        reportWriteError(impl_, key, e);
        failed_ = true;
    }
}

void PrefStore::Batch::setString(std::string_view key, std::string_view value) {
    if (failed_) return;
    if (std::string e = writeRowLocked(impl_, key, value); !e.empty()) {
        reportWriteError(impl_, key, e);
        failed_ = true;
    }
}

bool PrefStore::transaction(const std::function<bool(Batch&)>& body) {
    // The lock is held while the body runs and std::mutex is not recursive, so the body must work
    // through its Batch. Calling getInt or setInt on the store itself from there would lock the
    // mutex twice.
    std::lock_guard lock(impl_->mutex);
    sqlite3* db = impl_->db.get();
    // IMMEDIATE takes the write lock first, so what the body reads cannot change before it writes.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::error("could not start a transaction on " + where(impl_->path) + ": " + sqlite3_errmsg(db) +
                   "; nothing was saved. Quit other copies of the game using the same file");
        return false;
    }
    Batch batch(*impl_);
    const bool wanted = body(batch);
    // Both conditions are needed: the body may return true without noticing that a set failed,
    // since the Batch setters return nothing.
    if (wanted && !batch.failed_) {
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            store_files::persist();
            return true;
        }
        log::error("could not save to " + where(impl_->path) + ": " + sqlite3_errmsg(db) +
                   "; nothing of the transaction was kept");
    }
    // Reached when the body declined, a set failed or COMMIT failed. SQLite may already have ended
    // the transaction by itself, and the autocommit test avoids a ROLLBACK with nothing to roll
    // back.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Unlike the typed getters this accepts a value of whatever type was stored. A row that decode
// rejects gives nullopt, the same as a missing key.
std::optional<PrefStore::Entry> PrefStore::find(std::string_view key) const {
    std::optional<Row> row = readRow(*impl_, key);
    if (!row) return std::nullopt;
    return Entry{std::string(key), row->type, toText(row->value)};
}

std::vector<PrefStore::Entry> PrefStore::all() const {
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* statement = impl_->selectAll.get();
    std::vector<Entry> entries;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The key is copied out of SQLite's buffer because it must outlive the next step. It is
        // moved into the entry only after decode has used it for its warning.
        std::string key(columnText(statement, 0));
        if (std::optional<Row> row = decode(statement, 1, key))
            entries.push_back(Entry{std::move(key), row->type, toText(row->value)});
    }
    // The loop also ends on an error. The entries read up to then are still returned, and the log
    // is the only sign that the list is cut short.
    if (rc != SQLITE_DONE) reportReadError(*impl_, "(all keys)");
    // Returns the shared statement to its start, so the next call lists from the first key again
    // and no read transaction stays open.
    sqlite3_reset(statement);
    return entries;
}

const std::string& PrefStore::path() const { return impl_->path; }

// The returned view refers to a string literal, so it stays valid for the whole run.
std::string_view PrefStore::typeName(Type type) { return typeTag(type); }

}  // namespace engine
