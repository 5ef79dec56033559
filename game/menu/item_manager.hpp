// Dresses a character with one item set picked at random, and shows its cloaks by graphics quality.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
}

namespace game {

class ItemManager : public engine::Component {
    BS_COMPONENT(ItemManager)
public:
    struct ItemCreate {
        std::string itemSetName;  // a label
        std::vector<engine::Handle<engine::GameObject>> itemObjects;  // a name with "Cloak" is a dynamic cloak
    };

    std::vector<ItemCreate> itemSet;
    engine::Handle<engine::GameObject> CloakStatic;  // shown when no dynamic cloak is

    int pickedSet() const { return randomItemSet; }

    void start() override;
    void reflect(engine::Reflector& r) override;

private:
    void CloakControlQuaility();
    int randomItemSet = 0;
};

}  // namespace game
