// Lookups the combat code makes the game's way: tags and names match by substring.
#pragma once

#include <string_view>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game::combat {

// The first active object whose tag contains `tag`, or null. An empty tag matches nothing.
engine::GameObject* findWithTagContaining(engine::World& world, std::string_view tag);
bool nameContains(const engine::GameObject& obj, std::string_view part);
bool tagContains(const engine::GameObject& obj, std::string_view part);

}  // namespace game::combat
