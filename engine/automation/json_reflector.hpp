// Turns components and objects into JSON for the automation's `get` and `expect`.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class GameObject;

namespace automation {

// Floats are rounded to 7 significant digits so 0.1f reads as 0.1.
nlohmann::json number(double v);
nlohmann::json componentToJson(Component& c);
nlohmann::json objectToJson(GameObject& o);

}  // namespace automation
}  // namespace engine
