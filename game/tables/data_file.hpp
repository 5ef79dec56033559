// The validated table reader behind every data file: JSON with every error naming the file, the entry and the field.
#pragma once

#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/vec.hpp"

namespace game::tables {

// A data file that breaks a rule. what(): "<file>: <entry>: field '<key>': <problem>".
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a whole file; a missing file, bad JSON (with line and column), a key listed twice in one
// object, or nesting deeper than engine::kMaxJsonNesting is a DataError naming the file and entry.
nlohmann::json readJsonFile(const std::filesystem::path& path);
// The same for text already read; `file` names it in messages.
nlohmann::json parseJsonText(const std::string& text, const std::string& file);

// Reads the fields of one JSON object; every failure names the file, the object and the field.
//
// Every key the loader asks about (has, any getter, element, childReader) is known; when the reader
// goes out of scope without an error in flight, a key of the object that was never asked about is a
// DataError ("unknown field", with the nearest known name), so a misspelt key is never silently
// replaced by its default. Numbers are read as 64-bit values and checked against the field's bounds,
// so nothing wraps; every number must be finite.
class FieldReader {
public:
    // `where` names the object inside the file, such as "entry 3 (ArcherSkeleton)"; empty for the top.
    FieldReader(std::string file, std::string where, const nlohmann::json& object);
    FieldReader(FieldReader&& other) noexcept;
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;
    FieldReader& operator=(FieldReader&&) = delete;
    // Refuses unknown keys (see above); it throws only when no other exception is on its way.
    ~FieldReader() noexcept(false);

    // The raw object, for a loader that walks its keys itself (a table keyed by ids, say): every
    // key then counts as known, since such a loader decides on its own what it accepts.
    const nlohmann::json& object() const;
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }
    bool has(std::string_view key) const;

    // A whole number in [min, max]; the default bounds are those of a 32-bit int.
    int integer(std::string_view key, int min = kIntMin, int max = kIntMax) const;
    int integerOr(std::string_view key, int fallback, int min = kIntMin, int max = kIntMax) const;
    // A finite number in [min, max]; the default bounds are those of a float.
    float number(std::string_view key, float min = kFloatMin, float max = kFloatMax) const;
    float numberOr(std::string_view key, float fallback, float min = kFloatMin, float max = kFloatMax) const;
    // A number greater than 0 and at most `max`; `unit` goes into the message.
    float positive(std::string_view key, std::string_view unit, float max = kFloatMax) const;
    float positiveOr(std::string_view key, float fallback, std::string_view unit, float max = kFloatMax) const;
    std::string text(std::string_view key) const;
    std::string textOr(std::string_view key, std::string fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    // Three finite numbers, each within [-limit, limit].
    engine::Vec3 vec3(std::string_view key, float limit = kFloatMax) const;
    engine::Vec3 vec3Or(std::string_view key, engine::Vec3 fallback, float limit = kFloatMax) const;
    const nlohmann::json& array(std::string_view key) const;
    const nlohmann::json& child(std::string_view key) const;  // an object

    // A reader for element i of an array field, described as "<key>[i]".
    FieldReader element(std::string_view key, size_t i, std::string_view label = {}) const;
    FieldReader childReader(std::string_view key) const;

    // Checks for unknown keys now instead of at the end of the reader's scope. Call it on the
    // top-level reader before returning what was read: an error thrown from a destructor after the
    // result is built would leave that result undestroyed.
    void finish();

    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;
    [[noreturn]] void failHere(const std::string& problem) const;  // about the object itself

    static constexpr int kIntMin = std::numeric_limits<int>::min();
    static constexpr int kIntMax = std::numeric_limits<int>::max();
    static constexpr float kFloatMin = std::numeric_limits<float>::lowest();
    static constexpr float kFloatMax = std::numeric_limits<float>::max();

private:
    const nlohmann::json& need(std::string_view key, std::string_view expected) const;
    void know(std::string_view key) const;
    std::string file_;
    std::string where_;
    const nlohmann::json& obj_;
    mutable std::set<std::string, std::less<>> known_;
    int uncaught_;     // exceptions in flight when the reader was made
    bool armed_ = true;
};

// The text under `key` of a list entry, to label the entry in messages; empty when it has none.
std::string entryLabel(const nlohmann::json& entry, std::string_view key);

// "1 entry", "2 entries", "3 spawn points": messages count things.
std::string plural(size_t n, std::string_view singular);

}  // namespace game::tables
