// JSON reading with messages that say where a data file went wrong and how to mend it.
#include "game/tables/data_file.hpp"

#include <fstream>
#include <sstream>

namespace game::tables {

namespace {

std::string typeName(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true/false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "text";
    if (v.is_array()) return "a list";
    return "an object";
}

std::string shown(const nlohmann::json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

}  // namespace

std::string entryLabel(const nlohmann::json& entry, std::string_view key) {
    if (!entry.is_object()) return {};
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string plural(size_t n, std::string_view singular) {
    std::string word(singular);
    if (n != 1) word = word.size() > 1 && word.back() == 'y' ? word.substr(0, word.size() - 1) + "ies" : word + "s";
    return std::to_string(n) + " " + word;
}

nlohmann::json readJsonFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DataError(path.string() + ": cannot be read; check that the file exists under the asset folder (" +
                        path.parent_path().string() + ")");
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(name + ": not valid JSON: " + e.what());
    }
}

FieldReader::FieldReader(std::string file, std::string where, const nlohmann::json& object)
    : file_(std::move(file)), where_(std::move(where)), obj_(object) {
    if (!obj_.is_object()) failHere("must be a JSON object {...}, found " + typeName(obj_));
}

void FieldReader::fail(std::string_view key, const std::string& problem) const {
    std::string msg = file_ + ": ";
    if (!where_.empty()) msg += where_ + ": ";
    msg += "field '" + std::string(key) + "': " + problem;
    throw DataError(msg);
}

void FieldReader::failHere(const std::string& problem) const {
    throw DataError(file_ + ": " + (where_.empty() ? std::string("top level") : where_) + ": " + problem);
}

bool FieldReader::has(std::string_view key) const { return obj_.contains(key); }

const nlohmann::json& FieldReader::need(std::string_view key, std::string_view expected) const {
    auto it = obj_.find(key);
    if (it == obj_.end()) fail(key, "missing; add it as " + std::string(expected));
    return *it;
}

int FieldReader::integer(std::string_view key) const {
    const auto& v = need(key, "a whole number");
    if (!v.is_number_integer()) fail(key, "must be a whole number, found " + shown(v));
    return v.get<int>();
}

int FieldReader::integerOr(std::string_view key, int fallback) const { return has(key) ? integer(key) : fallback; }

float FieldReader::number(std::string_view key) const {
    const auto& v = need(key, "a number");
    if (!v.is_number()) fail(key, "must be a number, found " + shown(v));
    return v.get<float>();
}

float FieldReader::numberOr(std::string_view key, float fallback) const { return has(key) ? number(key) : fallback; }

float FieldReader::positive(std::string_view key, std::string_view unit) const {
    float f = number(key);
    if (!(f > 0)) fail(key, "must be greater than 0 (" + std::string(unit) + "), found " + shown(obj_.at(key)));
    return f;
}

float FieldReader::positiveOr(std::string_view key, float fallback, std::string_view unit) const {
    return has(key) ? positive(key, unit) : fallback;
}

std::string FieldReader::text(std::string_view key) const {
    const auto& v = need(key, "text in quotes");
    if (!v.is_string()) fail(key, "must be text in quotes, found " + shown(v));
    return v.get<std::string>();
}

std::string FieldReader::textOr(std::string_view key, std::string fallback) const {
    return has(key) ? text(key) : fallback;
}

bool FieldReader::flag(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    const auto& v = obj_.at(key);
    if (!v.is_boolean()) fail(key, "must be true or false, found " + shown(v));
    return v.get<bool>();
}

engine::Vec3 FieldReader::vec3(std::string_view key) const {
    const auto& v = need(key, "a list of three numbers [x, y, z]");
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        fail(key, "must be a list of three numbers [x, y, z], found " + shown(v));
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

engine::Vec3 FieldReader::vec3Or(std::string_view key, engine::Vec3 fallback) const {
    return has(key) ? vec3(key) : fallback;
}

const nlohmann::json& FieldReader::array(std::string_view key) const {
    const auto& v = need(key, "a list [...]");
    if (!v.is_array()) fail(key, "must be a list [...], found " + typeName(v));
    return v;
}

const nlohmann::json& FieldReader::child(std::string_view key) const {
    const auto& v = need(key, "an object {...}");
    if (!v.is_object()) fail(key, "must be an object {...}, found " + typeName(v));
    return v;
}

FieldReader FieldReader::element(std::string_view key, size_t i, std::string_view label) const {
    const auto& list = array(key);
    std::string w = where_.empty() ? std::string() : where_ + ", ";
    w += std::string(key) + "[" + std::to_string(i) + "]";
    if (!label.empty()) w += " (" + std::string(label) + ")";
    return FieldReader(file_, w, list.at(i));
}

FieldReader FieldReader::childReader(std::string_view key) const {
    const auto& c = child(key);
    std::string w = where_.empty() ? std::string(key) : where_ + ", " + std::string(key);
    return FieldReader(file_, w, c);
}

}  // namespace game::tables
