// Names of the panel numbers, for the automation.
#include "game/menu/ui_prefab_names.hpp"

namespace game {

const char* uiPrefabName(UIPrefabNames n) {
    switch (n) {
        case UIPrefabNames::None: return "None";
        case UIPrefabNames::Settings: return "Settings";
        case UIPrefabNames::AboutUs: return "AboutUs";
        case UIPrefabNames::Score: return "Score";
        case UIPrefabNames::ChooseController: return "ChooseController";
    }
    return "Unknown";
}

}  // namespace game
