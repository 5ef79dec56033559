// Reflector that collects a component's public fields as JSON.
#include "engine/automation/json_reflector.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.hpp"

namespace engine::automation {

// Builds JSON snapshots of components and whole objects. objectToJson gathers an object's own
// state and calls componentToJson for its components; that runs a JsonReflector through reflect,
// which fills one JSON object keyed by field name. Floating-point values pass through number(),
// which rounds them, so that they read as they were typed and can be compared with values rendered
// the same way elsewhere.
nlohmann::json number(double v) {
    // JSON has no notation for infinity or NaN, so these become null.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    double r = std::strtod(buf, nullptr);
    // Whole values become integers, so 3.0 prints as 3; below 1e15 the cast is exact and fits an
    // int64_t.
    if (r == std::floor(r) && std::fabs(r) < 1e15) return static_cast<int64_t>(r);
    return r;
}

namespace {
nlohmann::json vec(std::initializer_list<double> xs) {
    nlohmann::json a = nlohmann::json::array();
    for (double x : xs) a.push_back(number(x));
    return a;
}

class JsonReflector : public Reflector {
public:
    nlohmann::json out = nlohmann::json::object();
    void field(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, int& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, float& v) override { out[std::string(n)] = number(v); }
    void field(std::string_view n, double& v) override { out[std::string(n)] = number(v); }
    void field(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, Vec2& v) override { out[std::string(n)] = vec({v.x, v.y}); }
    void field(std::string_view n, Vec3& v) override { out[std::string(n)] = vec({v.x, v.y, v.z}); }
    void field(std::string_view n, Color& v) override { out[std::string(n)] = vec({v.r, v.g, v.b, v.a}); }
    // Shown as Euler angles, the same form in which the field setter takes and records a rotation.
    void field(std::string_view n, Quat& v) override {
        Vec3 e = v.eulerAngles();
        out[std::string(n)] = vec({e.x, e.y, e.z});
    }
    void reference(std::string_view n, const GameObject* t) override {
        out[std::string(n)] = t ? nlohmann::json(t->name) : nlohmann::json(nullptr);
    }
    void list(std::string_view n, const std::vector<std::string>& items) override { out[std::string(n)] = items; }
    void list(std::string_view n, const std::vector<int>& items) override { out[std::string(n)] = items; }
    void list(std::string_view n, const std::vector<float>& items) override {
        nlohmann::json a = nlohmann::json::array();
        // Each float is rounded on its own, since assigning the vector directly would show 0.1f
        // with its extra digits.
        for (float f : items) a.push_back(number(f));
        out[std::string(n)] = a;
    }
    void enumValue(std::string_view n, int, std::string_view valueName) override {
        out[std::string(n)] = std::string(valueName);
    }
};
}  // namespace

nlohmann::json componentToJson(Component& c) {
    JsonReflector r;
    bool en = c.enabled();
    r.out["enabled"] = en;
    // `enabled` is stored first, so a reflected field of the same name would replace it.
    c.reflect(r);
    return r.out;
}

nlohmann::json objectToJson(GameObject& o) {
    nlohmann::json j;
    j["name"] = o.name;
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["tag"] = o.tag;
    j["layer"] = static_cast<int>(o.layer);
    Vec3 p = o.transform().position();
    Vec3 e = o.transform().eulerAngles();
    j["position"] = vec({p.x, p.y, p.z});
    j["eulerAngles"] = vec({e.x, e.y, e.z});
    Vec3 s = o.transform().localScale();
    j["localScale"] = vec({s.x, s.y, s.z});
    nlohmann::json kids = nlohmann::json::array();
    // Children appear by name only, which keeps the result from growing with the whole subtree.
    for (Transform* ch : o.transform().children()) kids.push_back(ch->gameObject().name);
    j["children"] = kids;
    nlohmann::json comps = nlohmann::json::object();
    for (auto& c : o.components()) {
        std::string key(c->typeName());
        if (comps.contains(key)) continue;  // the first of a type, as lookups by type find it
        comps[key] = componentToJson(*c);
    }
    j["components"] = comps;
    return j;
}

}  // namespace engine::automation
