// The king's template: his rig, his swords and cloaks, his item sets and his animations.
#pragma once

#include "engine/animation/animator.hpp"
#include "engine/core/template.hpp"

namespace game::king {

// Moments of the entrance clip, seconds after the trigger "Play". The camera starts its glide early so
// that it has nearly arrived, and the enemies start to come, shortly before the camera counts as
// settled (8 s after the battle start).
inline constexpr float kRotateAt = 0.4f;       // KingRotate: turns toward the field and walks
inline constexpr float kSwordAt = 1.0f;        // DeactiveSword: draws the battle sword
inline constexpr float kCameraMoveAt = 1.5f;   // CameraMoveStart
inline constexpr float kSpawnAt = 6.5f;        // SpawnStart
inline constexpr float kEntranceLength = 7.0f; // then the walk loops
// The entering king's walk along world Z, metres: from his place in the menu to the middle spawn point.
inline constexpr float kExitWalkDistance = -48;

// The animator controller: "Idle" (looping) until the trigger "Play", then "Entrance", then "Walk".
engine::AnimatorControllerRef controller();
engine::TemplateRef makeTemplate();

}  // namespace game::king
