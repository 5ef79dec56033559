// The validated table reader behind every data file: JSON with every error naming the file, the entry and the field.
#pragma once

#include <filesystem>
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

// Parses a whole file; a missing file or bad JSON is a DataError naming the file (and line, column).
nlohmann::json readJsonFile(const std::filesystem::path& path);

// Reads the fields of one JSON object; every failure names the file, the object and the field.
class FieldReader {
public:
    // `where` names the object inside the file, such as "entry 3 (ArcherSkeleton)"; empty for the top.
    FieldReader(std::string file, std::string where, const nlohmann::json& object);

    const nlohmann::json& object() const { return obj_; }
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }
    bool has(std::string_view key) const;

    int integer(std::string_view key) const;
    int integerOr(std::string_view key, int fallback) const;
    float number(std::string_view key) const;
    float numberOr(std::string_view key, float fallback) const;
    // A number that must be greater than 0; `unit` goes into the message.
    float positive(std::string_view key, std::string_view unit) const;
    float positiveOr(std::string_view key, float fallback, std::string_view unit) const;
    std::string text(std::string_view key) const;
    std::string textOr(std::string_view key, std::string fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    engine::Vec3 vec3(std::string_view key) const;
    engine::Vec3 vec3Or(std::string_view key, engine::Vec3 fallback) const;
    const nlohmann::json& array(std::string_view key) const;
    const nlohmann::json& child(std::string_view key) const;  // an object

    // A reader for element i of an array field, described as "<key>[i]".
    FieldReader element(std::string_view key, size_t i, std::string_view label = {}) const;
    FieldReader childReader(std::string_view key) const;

    [[noreturn]] void fail(std::string_view key, const std::string& problem) const;
    [[noreturn]] void failHere(const std::string& problem) const;  // about the object itself

private:
    const nlohmann::json& need(std::string_view key, std::string_view expected) const;
    std::string file_;
    std::string where_;
    const nlohmann::json& obj_;
};

// The text under `key` of a list entry, to label the entry in messages; empty when it has none.
std::string entryLabel(const nlohmann::json& entry, std::string_view key);

// "1 entry", "2 entries", "3 spawn points": messages count things.
std::string plural(size_t n, std::string_view singular);

}  // namespace game::tables
