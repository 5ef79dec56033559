// The combat operations the automation's `call` may invoke (bindings of buttons, debug actions).
#pragma once

namespace game::combat {

// BulletManager.{BULLETSTARTFOMBUTTON, FireOpen, FireClose, SetRandomBullet, SetBulletDefault,
// BulletSetData KIND}, SpawnManager.{WaveReset, SpawnManagerStart}, SkeletonManager.DamageSkeleton N.
// Registering again replaces the same operations.
void exposeCombatOperations();

}  // namespace game::combat
