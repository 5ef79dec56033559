// A reflector that finds one field by name and writes a parsed value into it.
#include "engine/automation/field_setter.hpp"

#include <optional>
#include <vector>

#include "engine/app/safe_text.hpp"
#include "engine/app/text_numbers.hpp"
#include "engine/automation/json_reflector.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

namespace engine::automation {

namespace {

// Writes one field of a component from script text and then checks that the write took. setField
// makes a FieldSetter and passes it to the component's reflect; the overload for the field's type
// parses the text, stores the value through the reference and keeps in `written` the JSON form it
// expects to read back. Lists, references and named choices are refused with a message. Afterwards
// setField reads the component again with componentToJson and compares, so both reflectors must
// render a type in the same way.
std::string unquoted(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// A JSON list of exactly `n` finite numbers, as floats.
std::optional<std::vector<float>> numberList(const std::string& text, size_t n) {
    auto j = parseJsonBounded(text);
    if (!j || !j->is_array() || j->size() != n) return std::nullopt;
    std::vector<float> out;
    for (auto& e : *j) {
        if (!e.is_number()) return std::nullopt;
        // The element is turned back into text so that parseFiniteFloat judges it just as it
        // judges a single float field.
        auto v = parseFiniteFloat(e.dump());
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Holds the outcome of one reflection pass: `found` says that the name came up, `error` why the
// text was turned down. A field is left unchanged whenever `error` is set.
class FieldSetter : public Reflector {
public:
    FieldSetter(std::string_view name, const std::string& value) : name_(name), value_(value) {}
    bool found = false;
    std::string error;
    nlohmann::json written;  // the value as the automation's `get` shows it

    void field(std::string_view n, bool& v) override {
        if (!mine(n)) return;
        if (value_ == "true" || value_ == "false") written = v = value_ == "true";
        else error = "wants true or false";
    }
    void field(std::string_view n, int& v) override {
        if (!mine(n)) return;
        if (auto p = parseInt32(value_)) written = v = *p;
        else error = "wants a whole number from -2147483648 to 2147483647";
    }
    void field(std::string_view n, float& v) override {
        if (!mine(n)) return;
        // The stored float goes through number() as in componentToJson, so 0.1 is kept as 0.1f but
        // recorded as 0.1, and the later comparison holds.
        if (auto p = parseFiniteFloat(value_)) written = number(v = *p);
        else error = "wants a finite number";
    }
    void field(std::string_view n, double& v) override {
        if (!mine(n)) return;
        if (auto p = parseFiniteDouble(value_)) written = number(v = *p);
        else error = "wants a finite number";
    }
    void field(std::string_view n, std::string& v) override {
        if (mine(n)) written = v = unquoted(value_);
    }
    void field(std::string_view n, Vec2& v) override {
        if (!mine(n)) return;
        if (auto l = numberList(value_, 2)) {
            v = {(*l)[0], (*l)[1]};
            written = {number(v.x), number(v.y)};
        }
        else error = "wants a list of two numbers [x, y]";
    }
    void field(std::string_view n, Vec3& v) override {
        if (!mine(n)) return;
        if (auto l = numberList(value_, 3)) {
            v = {(*l)[0], (*l)[1], (*l)[2]};
            written = {number(v.x), number(v.y), number(v.z)};
        }
        else error = "wants a list of three numbers [x, y, z]";
    }
    void field(std::string_view n, Color& v) override {
        if (!mine(n)) return;
        if (auto l = numberList(value_, 4)) {
            v = {(*l)[0], (*l)[1], (*l)[2], (*l)[3]};
            written = {number(v.r), number(v.g), number(v.b), number(v.a)};
        }
        else error = "wants a list of four numbers [r, g, b, a]";
    }
    void field(std::string_view n, Quat& v) override {
        if (!mine(n)) return;
        if (auto l = numberList(value_, 3)) {
            v = Quat::euler({(*l)[0], (*l)[1], (*l)[2]});
            // Different angles can describe one rotation, so they are taken back from the stored
            // quaternion; the typed ones might not match what componentToJson reports.
            const Vec3 e = v.eulerAngles();
            written = {number(e.x), number(e.y), number(e.z)};
        }
        else error = "wants Euler angles in degrees [x, y, z]";
    }
    void reference(std::string_view n, const GameObject*) override { refuse(n, "is a scene reference"); }
    void list(std::string_view n, const std::vector<std::string>&) override { refuse(n, "is a list"); }
    void list(std::string_view n, const std::vector<int>&) override { refuse(n, "is a list"); }
    void list(std::string_view n, const std::vector<float>&) override { refuse(n, "is a list"); }
    void enumValue(std::string_view n, int, std::string_view) override {
        refuse(n, "is a choice of named values; use the component's operation that sets it");
    }

private:
    bool mine(std::string_view n) {
        // Only the first field of this name is taken, and one that turns its text down still
        // counts as found, so the caller reports the error and not a missing field.
        if (n != name_ || found) return false;
        found = true;
        return true;
    }
    void refuse(std::string_view n, const char* why) {
        if (mine(n)) error = std::string(why) + " and cannot be set from a script";
    }
    // Both members refer to the caller's strings, so a setter must not outlive the call that made
    // it.
    std::string_view name_;
    const std::string& value_;
};

}  // namespace

std::string setField(Component& c, std::string_view field, const std::string& value) {
    // componentToJson adds `enabled` on its own, outside reflect, so it is set here through
    // setEnabled and needs no setter.
    if (field == "enabled") {
        if (value != "true" && value != "false") return "'enabled' wants true or false";
        c.setEnabled(value == "true");
        return {};
    }
    FieldSetter setter(field, value);
    c.reflect(setter);
    if (!setter.found) return "no public field '" + std::string(field) + "'";
    if (!setter.error.empty()) return "'" + std::string(field) + "' " + setter.error;
    // Some fields are shown as a computed copy; a write to a copy would do nothing, so read it back.
    const nlohmann::json after = componentToJson(c);
    auto it = after.find(std::string(field));
    if (it == after.end() || *it != setter.written)
        return "'" + std::string(field) + "' is a computed view of the component and cannot be set";
    return {};
}

}  // namespace engine::automation
