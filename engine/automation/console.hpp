// The debug console behind the automation's `call`: operations the game exposes on its components.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;

namespace console {

using Args = std::vector<std::string>;
// Returns the operation's result as JSON (null for none). Throws ArgumentError for bad arguments.
using Operation = std::function<nlohmann::json(Component& target, const Args& args)>;

struct ArgumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Registers `TypeName.opName`; the target is the registered instance of that component type.
void expose(std::string_view typeName, std::string_view opName, Operation op);
const Operation* find(std::string_view typeName, std::string_view opName);
std::vector<std::string> names();

// Typed registration: the callback receives the component already cast.
template <class T>
void expose(std::string_view opName, std::function<nlohmann::json(T&, const Args&)> op) {
    expose(T::kTypeName, opName, [op = std::move(op)](Component& c, const Args& a) {
        return op(static_cast<T&>(c), a);
    });
}

// Argument readers; they throw ArgumentError naming the position and what was expected.
int argInt(const Args& a, size_t i);
float argFloat(const Args& a, size_t i);
bool argBool(const Args& a, size_t i);
const std::string& argString(const Args& a, size_t i);
void expectArgCount(const Args& a, size_t n);

}  // namespace console
}  // namespace engine
