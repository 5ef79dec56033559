// Storage of the hooks into later game parts.
#include "game/core/battle_hooks.hpp"

namespace game {

BattleHooks& battleHooks() {
    static BattleHooks hooks;
    return hooks;
}

}  // namespace game
