// The king's look: a bearded king in red and steel with a crown (or a crowned helm), two swords, a
// static cloak and a cloak that swings as he walks.
#pragma once

namespace engine {
class GameObject;
}

namespace game::art {

// Dresses the king template's rig, found by these paths under `king`: "Rig/Body", "Rig/Body/Head",
// "Rig/Body/Head/Crown", "Rig/Body/Head/Helm", "Rig/Body/ArmL", "Rig/Body/ArmR",
// "Rig/Body/ArmR/Sword1" (the drawn sword, blade along +Z), "Rig/Body/Sword2" (the sheathed one),
// "Rig/Body/CloakDynamic", "Rig/Body/CloakStatic", "Rig/LegL", "Rig/LegR". The body's origin is at
// the hips 0.95 m above the feet, the shoulders 0.95 m above it; limbs hang down their -Y axis.
// The dynamic cloak gets hinged strips and a ClothSway. Missing parts are skipped with a log line.
void dressKing(engine::GameObject& king);

}  // namespace game::art
