// The preference store: typed values by case-sensitive key, kept from one game start to the next.
#pragma once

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

    // Opens or creates the store file at `path`, creating missing parent folders (mode 0700).
    // A file that is not a preference store (not a database, malformed, another schema) is
    // renamed to "<path>.damaged-<UTC timestamp>" with its bytes unchanged and a fresh store
    // starts in its place. A file that cannot be opened at all (no permission, locked by another
    // game) is left alone and the store lives in memory for this run. Both cases put a message
    // that names the files and the fix into *warning (when given) and into the debug log;
    // otherwise *warning is cleared. Never returns null.
    static std::unique_ptr<PrefStore> open(const std::string& path, std::string* warning);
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

    std::optional<Entry> find(std::string_view key) const;
    // Every entry, sorted by key (byte order), for the automation's dump.
    std::vector<Entry> all() const;

    // The file behind the store; empty when it lives in memory.
    const std::string& path() const;

    static std::string_view typeName(Type type);  // "int", "float", "string"

    struct Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
