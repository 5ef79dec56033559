// Who an attack came from, as the enemy agents understand it.
#pragma once

namespace ai {

// Kinds of attacker an agent tells apart; the player's weapons always report Player.
enum class TargetType { Player = 0, AI = 1, NonAI = 2 };

}  // namespace ai
