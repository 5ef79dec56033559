// Field visitation: components list their public fields by name so the automation can read them.
#pragma once

#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace engine {

class GameObject;
class Component;

class Reflector {
public:
    virtual ~Reflector() = default;
    virtual void field(std::string_view name, bool& v) = 0;
    virtual void field(std::string_view name, int& v) = 0;
    virtual void field(std::string_view name, float& v) = 0;
    virtual void field(std::string_view name, double& v) = 0;
    virtual void field(std::string_view name, std::string& v) = 0;
    virtual void field(std::string_view name, Vec2& v) = 0;
    virtual void field(std::string_view name, Vec3& v) = 0;
    virtual void field(std::string_view name, Color& v) = 0;
    virtual void field(std::string_view name, Quat& v) = 0;
    // A reference shows as the name of the object it points at, or null.
    virtual void reference(std::string_view name, const GameObject* target) = 0;
    virtual void list(std::string_view name, const std::vector<std::string>& items) = 0;
    virtual void list(std::string_view name, const std::vector<int>& items) = 0;
    virtual void list(std::string_view name, const std::vector<float>& items) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void enumField(std::string_view name, E& v, std::string_view valueName) {
        enumValue(name, static_cast<int>(v), valueName);
    }
    virtual void enumValue(std::string_view name, int value, std::string_view valueName) = 0;

    // A checked reference shows as its object's name (null when gone).
    template <class T>
    void ref(std::string_view name, const Handle<T>& h) {
        if constexpr (std::is_base_of_v<GameObject, T>)
            reference(name, h.get());
        else
            reference(name, h ? &h->gameObject() : nullptr);
    }
};

}  // namespace engine
