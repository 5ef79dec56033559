// The preference store: typed values by case-sensitive key, kept from one game start to the next.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PrefStore {
public:
    enum class Type { Int, Float, String };

    struct Entry {
        std::string key;
        Type type;
        std::string value;  // as text: decimal int, shortest round-trip float, or the string itself
        bool operator==(const Entry&) const = default;
    };

    // Opens or creates the game's own store file at `path` (the default place), creating missing
    // parent folders (mode 0700). A new store is built aside and linked into place whole, so
    // several games starting at once never see a half-made one. A file that is not a preference
    // store (not a database, malformed, another schema) is renamed to
    // "<path>.damaged-<UTC timestamp>" with its bytes unchanged and a fresh store starts in its
    // place; an empty (0-byte) file is set up in place. A file that cannot be opened at all (no
    // permission, locked by another game for longer than the busy timeout) is left alone and the
    // store lives in memory for this run. Each case puts a message that names the files and the
    // fix into *warning and the debug log (not echoed: the caller shows it), or, with no
    // `warning`, into the echoed debug log; otherwise *warning is cleared. Never returns null.
    static std::unique_ptr<PrefStore> open(const std::string& path, std::string* warning);
    // Opens a store file the user named: the same as open(), except that a file that is not this
    // game's store, or cannot be used, is refused and left untouched: null is returned with the
    // reason in *warning. A missing or empty file becomes a fresh store.
    static std::unique_ptr<PrefStore> openNamed(const std::string& path, std::string* warning);
    // A store that lives only as long as the object; for tests and as the fallback above.
    static std::unique_ptr<PrefStore> openInMemory();

    // $XDG_DATA_HOME/bonesiege/prefs.sqlite3, else $HOME/.local/share/bonesiege/prefs.sqlite3.
    static std::string defaultPath();
    // The same rule over given values (null or empty means unset; a relative XDG_DATA_HOME is
    // ignored, as the XDG rules ask).
    static std::string defaultPathFrom(const char* xdgDataHome, const char* home);

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key never written, or last written with another type, reads as the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, const std::string& fallback = {}) const;

    // Each set is its own transaction and is on disk when it returns true, so it survives a
    // crash of the game right after. A set replaces the key's value and type. On failure (disk
    // full, read-only file) the old value stays, the debug log says why, and false is returned.
    // setFloat refuses NaN, which the store cannot hold.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    struct Impl;

    // Reads and writes of one transaction: the reads see the store as it is while no other
    // process may write, and the writes reach the disk together or not at all.
    class Batch {
    public:
        int getInt(std::string_view key, int fallback = 0) const;
        float getFloat(std::string_view key, float fallback = 0.0f) const;
        std::string getString(std::string_view key, const std::string& fallback = {}) const;
        // A failed (or NaN) set makes the whole transaction fail.
        void setInt(std::string_view key, int value);
        void setFloat(std::string_view key, float value);
        void setString(std::string_view key, std::string_view value);

    private:
        friend class PrefStore;
        explicit Batch(Impl& impl) : impl_(impl) {}
        Impl& impl_;
        bool failed_ = false;
    };
    // Runs `body` inside one write transaction. Returns true when `body` returned true and every
    // set in it is on disk; otherwise nothing of it is kept, and the debug log says why.
    bool transaction(const std::function<bool(Batch&)>& body);

    std::optional<Entry> find(std::string_view key) const;
    // Every entry, sorted by key (byte order), for the automation's dump.
    std::vector<Entry> all() const;

    // The file behind the store; empty when it lives in memory.
    const std::string& path() const;

    static std::string_view typeName(Type type);  // "int", "float", "string"

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
