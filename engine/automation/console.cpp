// Registry of console operations and argument parsing.
#include "engine/automation/console.hpp"

#include "engine/app/text_numbers.hpp"

#include <map>

namespace engine::console {

namespace {
// Maps "Type.operation" names to operations and turns their text arguments into typed values.
// expose() fills the map, while find() and names() read it. The argument helpers throw
// ArgumentError when the text does not fit. The map is created on first use, so expose() also
// works while static objects are still being set up.
std::map<std::string, Operation, std::less<>>& registry() {
    static std::map<std::string, Operation, std::less<>> r;
    return r;
}
}  // namespace

void expose(std::string_view typeName, std::string_view opName, Operation op) {
    // Exposing the same name again replaces the earlier operation.
    registry()[std::string(typeName) + "." + std::string(opName)] = std::move(op);
}

const Operation* find(std::string_view typeName, std::string_view opName) {
    auto it = registry().find(std::string(typeName) + "." + std::string(opName));
    // Map entries do not move, so the pointer stays valid while other operations are added.
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [k, v] : registry()) out.push_back(k);
    return out;
}

void expectArgCount(const Args& a, size_t n) {
    if (a.size() != n)
        throw ArgumentError("expected " + std::to_string(n) + " argument(s), got " + std::to_string(a.size()));
}

const std::string& argString(const Args& a, size_t i) {
    // Messages count from 1: a missing a[0] is reported as argument 1.
    if (i >= a.size()) throw ArgumentError("argument " + std::to_string(i + 1) + " is missing");
    return a[i];
}

int argInt(const Args& a, size_t i) {
    // Going through argString() reports an absent argument as missing, not as a bad integer.
    const std::string& s = argString(a, i);
    if (auto v = parseInt32(s)) return *v;
    throw ArgumentError("argument " + std::to_string(i + 1) + " must be an integer, got '" + s + "'");
}

float argFloat(const Args& a, size_t i) {
    const std::string& s = argString(a, i);
    if (auto v = parseFiniteFloat(s)) return *v;
    throw ArgumentError("argument " + std::to_string(i + 1) + " must be a number, got '" + s + "'");
}

bool argBool(const Args& a, size_t i) {
    const std::string& s = argString(a, i);
    // The match is exact, so "True" or "yes" ends in the error below.
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw ArgumentError("argument " + std::to_string(i + 1) + " must be true or false, got '" + s + "'");
}

}  // namespace engine::console
