// What the battle scene adds for the player's sense of the fight: the wave and kill counters, the
// wave banner, and the answers to every shot.
#pragma once

namespace game {

// Adds the battle scene extension "feel"; called from game::registerGame.
void registerFeel();

}  // namespace game
