// A template builds an object tree; each instance's root is named after the template plus "(Clone)".
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class World;

struct Template {
    std::string name;
    // Fills in the root (already named and placed) with components and children.
    std::function<void(GameObject& root)> build;

    bool valid() const { return static_cast<bool>(build); }
};

// The suffix every instance of a template carries after the template's name.
inline constexpr const char* kCloneSuffix = "(Clone)";

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace engine
