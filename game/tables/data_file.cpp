// JSON reading with messages that say where a data file went wrong and how to mend it.
#include "game/tables/data_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/safe_text.hpp"

namespace game::tables {

namespace {

// Words a value's kind for someone editing the file. The final return relies on the other kinds
// that JSON text can produce having been ruled out above.
std::string typeName(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true/false";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "text";
    if (v.is_array()) return "a list";
    return "an object";
}

std::string shown(const nlohmann::json& v) { return engine::printJson(v, 40); }

// Edit distance, to name the known key a misspelt one was meant to be.
size_t distance(std::string_view a, std::string_view b) {
    // One row replaces the full table: after pass i, row[j] is the number of edits that turn the
    // first i characters of a into the first j of b. "damge" against "damage" gives 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous pass's value for j - 1, which the inner loop has already overwritten
        // by the time it is needed.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            // The candidates are deleting a character of a, inserting one of b, and replacing,
            // which is free when the two match. row[j] still belongs to the previous pass here,
            // while row[j - 1] is already from this one.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Builds the document like the library's own reader, and on the way refuses a key listed twice in
// one object and nesting deeper than the bound. Each open list or object keeps the name that the
// field readers give it ("waves[3], groups[0]"), so the message points where they would.
class CheckedBuilder {
public:
    using json = nlohmann::json;
    // The false turns off the library parser's own exceptions, so failures come back as return
    // values and `error` supplies the message. The parsed values go straight into `root`, which
    // must outlive the builder.
    CheckedBuilder(json& root, std::string file) : dom_(root, false), file_(std::move(file)) {}
    std::string error;

    // In these callbacks the bookkeeping runs before the value is passed on, and returning false
    // stops the parse.
    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    // open comes first, so a level beyond the bound is refused before the document grows by it.
    bool start_object(std::size_t n) { return open(true) && dom_.start_object(n); }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n) { return open(false) && dom_.start_array(n); }
    bool end_array() { return close() && dom_.end_array(); }
    bool key(json::string_t& k) {
        // A key is reported only inside an open object, so there is a level to look at.
        Level& top = levels_.back();
        if (!top.keys.insert(k).second) {
            error = file_ + ": " + (top.name.empty() ? std::string("top level") : top.name) + ": field '" +
                    engine::toValidUtf8(k) + "' is listed twice; keep one";
            return false;
        }
        // Remembered because the value follows in a separate callback, where childName needs the
        // key if that value is a list or an object.
        top.key = k;
        return dom_.key(k);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = file_ + ": not valid JSON: " + engine::toValidUtf8(e.what());
        return false;
    }

private:
    // One open list or object. Its children are named by `key` in an object and by `index` in a
    // list; `keys` holds the names already seen and stays empty for a list.
    struct Level {
        bool object;
        std::string name;  // for an object its place; for a list the prefix of its elements
        std::set<std::string, std::less<>> keys;
        std::string key;
        // Position of the next element; value advances it for plain elements, childName for nested
        // ones.
        size_t index = 0;
    };

    // The name of the value about to start inside the innermost open level.
    std::string childName() {
        // The outermost value has no name; messages print "top level" in its place.
        if (levels_.empty()) return {};
        Level& top = levels_.back();
        // Reading the index also advances it: in a list named "waves" with three elements behind
        // it, this returns "waves[3]" and leaves 4.
        if (!top.object) return top.name + "[" + std::to_string(top.index++) + "]";
        // Inside "waves[3]", the key "groups" gives "waves[3], groups", to which that list's own
        // elements then add their index.
        return top.name.empty() ? top.key : top.name + ", " + top.key;
    }
    bool value() {
        // Plain list elements must be counted too, or later nested ones would be misnamed: in [1,
        // 2, {}] the object is element 2.
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
        return true;
    }
    bool open(bool object) {
        // Tested before the push, so exactly kMaxJsonNesting levels may be open at once. The
        // message names the enclosing level, as the refused one has no name yet.
        if (static_cast<int>(levels_.size()) >= engine::kMaxJsonNesting) {
            error = file_ + ": nested deeper than " + std::to_string(engine::kMaxJsonNesting) +
                    " levels at " + (levels_.back().name.empty() ? std::string("the top level") : levels_.back().name);
            return false;
        }
        // Must run before the push, because childName reads the level that is innermost now.
        std::string name = childName();
        levels_.push_back({object, std::move(name), {}, {}, 0});
        return true;
    }
    bool close() {
        levels_.pop_back();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::string file_;
    std::vector<Level> levels_;
};

}  // namespace

// Returns an empty label for a non-object, a missing key or a value that is not text instead of
// failing, so the complaint about a malformed entry is left to the field readers.
std::string entryLabel(const nlohmann::json& entry, std::string_view key) {
    if (!entry.is_object()) return {};
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string plural(size_t n, std::string_view singular) {
    std::string word(singular);
    // Every count but 1 takes the plural, so 0 gives "0 entries"; a final y becomes "ies", other
    // words just gain an s.
    if (n != 1) word = word.size() > 1 && word.back() == 'y' ? word.substr(0, word.size() - 1) + "ies" : word + "s";
    return std::to_string(n) + " " + word;
}

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    nlohmann::json root;
    CheckedBuilder builder(root, file);
    // The builder's own message is preferred because it names the place; the general one is the
    // fallback for a parse that stops without setting it.
    if (!nlohmann::json::sax_parse(text, &builder) || !builder.error.empty())
        throw DataError(builder.error.empty() ? file + ": not valid JSON" : builder.error);
    return root;
}

nlohmann::json readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On some platforms a directory opens as a stream without an error, so it is tested for
    // separately. The error_code overload keeps that test from throwing an exception of its own.
    if (!in || std::filesystem::is_directory(path, ec))
        throw DataError(path.string() + ": cannot be read; check that the file exists under the asset folder (" +
                        path.parent_path().string() + ")");
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Errors in the content are reported under the bare file name, while an unreadable file above
    // is reported with its full path.
    return parseJsonText(buffer.str(), path.filename().string());
}

// Keeps a reference to `object`, not a copy, so the parsed document must outlive the reader. The
// number of exceptions in flight is recorded for the destructor to compare with.
FieldReader::FieldReader(std::string file, std::string where, const nlohmann::json& object)
    : file_(std::move(file)), where_(std::move(where)), obj_(object), uncaught_(std::uncaught_exceptions()) {
    if (!obj_.is_object()) {
        armed_ = false;
        failHere("must be a JSON object {...}, found " + typeName(obj_));
    }
}

FieldReader::FieldReader(FieldReader&& other) noexcept
    : file_(std::move(other.file_)),
      where_(std::move(other.where_)),
      obj_(other.obj_),
      known_(std::move(other.known_)),
      uncaught_(other.uncaught_),
      armed_(other.armed_) {
    // Only the new reader may check for unknown keys; the old one has given up its known names and
    // would refuse fields that were read properly.
    other.armed_ = false;
}

// Destructors are noexcept by default, and a throw from one would end the program, hence
// noexcept(false). Comparing counts lets a reader made while one exception is already in flight
// still check its keys when it ends normally, since 1 <= 1.
FieldReader::~FieldReader() noexcept(false) {
    // While another error unwinds the loader, that error is the one to report.
    if (armed_ && std::uncaught_exceptions() <= uncaught_) finish();
}

const nlohmann::json& FieldReader::object() const {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) know(it.key());
    return obj_;
}

void FieldReader::know(std::string_view key) const {
    // Searching by string_view first avoids building a string for a key that is already known. The
    // set is mutable so that the const getters can record what they ask for.
    if (known_.find(key) == known_.end()) known_.emplace(key);
}

void FieldReader::finish() {
    if (!armed_) return;
    // Disarmed before anything can throw, so the check runs once: neither the unwinding of its own
    // error nor the destructor after an explicit call repeats it.
    armed_ = false;
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        if (known_.count(it.key())) continue;
        std::string problem = "is not a field here";
        const std::string* nearest = nullptr;
        size_t best = 0;
        for (const std::string& k : known_) {
            size_t d = distance(it.key(), k);
            // Strictly smaller, so on a tie the name that sorts first is kept. The pointer stays
            // valid because nothing is added to the set during the loop.
            if (!nearest || d < best) nearest = &k, best = d;
        }
        // Short names allow two edits, longer ones a third of their length: "rate" allows 2,
        // "effectDuration" with 14 letters allows 4. Beyond that a suggestion would mislead, so
        // the known fields are listed instead.
        if (nearest && best <= std::max<size_t>(2, nearest->size() / 3)) problem += "; did you mean '" + *nearest + "'?";
        else if (!known_.empty()) {
            problem += "; the fields here are";
            for (const std::string& k : known_) problem += " '" + k + "'";
        }
        // fail throws, so one error reports one unknown key, even if the object holds several.
        fail(engine::toValidUtf8(it.key()), problem);
    }
}

void FieldReader::fail(std::string_view key, const std::string& problem) const {
    std::string msg = file_ + ": ";
    if (!where_.empty()) msg += where_ + ": ";
    msg += "field '" + engine::toValidUtf8(key) + "': " + problem;
    throw DataError(msg);
}

void FieldReader::failHere(const std::string& problem) const {
    throw DataError(file_ + ": " + (where_.empty() ? std::string("top level") : where_) + ": " + problem);
}

bool FieldReader::has(std::string_view key) const {
    // The key is recorded even when it is absent. That is how an optional field the file left out
    // can still be suggested for a misspelt one.
    know(key);
    return obj_.contains(key);
}

// The lookup behind the getters: it records the key and refuses a missing one, with `expected`
// completing the advice. The result refers into the document, so it lives only as long as that
// does.
const nlohmann::json& FieldReader::need(std::string_view key, std::string_view expected) const {
    know(key);
    auto it = obj_.find(key);
    if (it == obj_.end()) fail(key, "missing; add it as " + std::string(expected));
    return *it;
}

namespace {
template <class T>
std::string rangeText(T min, T max) {
    std::ostringstream s;
    s << "from " << min << " to " << max;
    return s.str();
}
}  // namespace

int FieldReader::integer(std::string_view key, int min, int max) const {
    const auto& v = need(key, "a whole number");
    // Goes by how the number is written: 3 passes, while 3.0 is parsed as a floating-point value
    // and refused.
    if (!v.is_number_integer()) fail(key, "must be a whole number, found " + shown(v));
    // Read in 64 bits, so 4294967297 is refused as too big instead of read as 1.
    const bool big = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX);
    const int64_t n = big ? INT64_MAX : v.get<int64_t>();
    if (big || n < min || n > max) fail(key, "must be " + rangeText(min, max) + ", found " + shown(v));
    return static_cast<int>(n);
}

int FieldReader::integerOr(std::string_view key, int fallback, int min, int max) const {
    // The fallback is returned as given; the bounds apply only to a value from the file.
    return has(key) ? integer(key, min, max) : fallback;
}

float FieldReader::number(std::string_view key, float min, float max) const {
    const auto& v = need(key, "a number");
    if (!v.is_number()) fail(key, "must be a number, found " + shown(v));
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(key, "must be a finite number, found " + shown(v));
    // Compared as a double before narrowing, so 1e39 is refused under the default bounds instead
    // of overflowing the float.
    if (d < min || d > max) fail(key, "must be " + rangeText(min, max) + ", found " + shown(v));
    return static_cast<float>(d);
}

float FieldReader::numberOr(std::string_view key, float fallback, float min, float max) const {
    return has(key) ? number(key, min, max) : fallback;
}

float FieldReader::positive(std::string_view key, std::string_view unit, float max) const {
    // This call already refuses a missing key, a value that is not a number and one outside the
    // float range.
    float f = number(key);
    // Tested on the narrowed value, so a tiny number such as 1e-60, which becomes 0 as a float, is
    // refused too.
    if (!(f > 0) || f > max) {
        std::ostringstream bound;
        // The upper bound is mentioned only when the caller set one below the float maximum.
        if (max < kFloatMax) bound << " and at most " << max;
        fail(key, "must be greater than 0" + bound.str() + " (" + std::string(unit) + "), found " + shown(obj_.at(key)));
    }
    return f;
}

float FieldReader::positiveOr(std::string_view key, float fallback, std::string_view unit, float max) const {
    return has(key) ? positive(key, unit, max) : fallback;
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
    const auto& v = need(key, "true or false");
    if (!v.is_boolean()) fail(key, "must be true or false, found " + shown(v));
    return v.get<bool>();
}

engine::Vec3 FieldReader::vec3(std::string_view key, float limit) const {
    const auto& v = need(key, "a list of three numbers [x, y, z]");
    // The length is tested before the elements are indexed, since reading past the end of a const
    // list is undefined.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        fail(key, "must be a list of three numbers [x, y, z], found " + shown(v));
    float out[3];
    for (size_t i = 0; i < 3; ++i) {
        const double d = v[i].get<double>();
        if (!std::isfinite(d) || d < -limit || d > limit)
            fail(key, "must hold numbers " + rangeText(-limit, limit) + ", found " + shown(v));
        out[i] = static_cast<float>(d);
    }
    return {out[0], out[1], out[2]};
}

engine::Vec3 FieldReader::vec3Or(std::string_view key, engine::Vec3 fallback, float limit) const {
    return has(key) ? vec3(key, limit) : fallback;
}

const nlohmann::json& FieldReader::array(std::string_view key) const {
    const auto& v = need(key, "a list [...]");
    // Names only the kind of the value found, not its content; child does the same.
    if (!v.is_array()) fail(key, "must be a list [...], found " + typeName(v));
    return v;
}

const nlohmann::json& FieldReader::child(std::string_view key) const {
    const auto& v = need(key, "an object {...}");
    if (!v.is_object()) fail(key, "must be an object {...}, found " + typeName(v));
    return v;
}

// Extends the place by key and index: in "waves[3]", element 0 of "groups" becomes "waves[3],
// groups[0]", with any label added in brackets. The returned reader checks its own unknown keys,
// apart from this one.
FieldReader FieldReader::element(std::string_view key, size_t i, std::string_view label) const {
    const auto& list = array(key);
    std::string w = where_.empty() ? std::string() : where_ + ", ";
    w += std::string(key) + "[" + std::to_string(i) + "]";
    if (!label.empty()) w += " (" + std::string(label) + ")";
    // An index past the end raises the JSON library's own exception, not a DataError, so callers
    // should loop within the size of array(key).
    return FieldReader(file_, w, list.at(i));
}

// Like element, but for a nested object: the place gains only the key, and at the top level it is
// the key alone.
FieldReader FieldReader::childReader(std::string_view key) const {
    const auto& c = child(key);
    std::string w = where_.empty() ? std::string(key) : where_ + ", " + std::string(key);
    return FieldReader(file_, w, c);
}

}  // namespace game::tables
