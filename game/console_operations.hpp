// The game's operations the automation may `call` (a debug console over the scene's components).
#pragma once

namespace game {

// Registers TypeName.Operation entries; registering again replaces them.
void registerConsoleOperations();

}  // namespace game
