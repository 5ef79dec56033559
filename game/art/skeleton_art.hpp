// The skeletons' look: bone parts drawn by one PosedParts on the skeleton's object (the animator
// poses them by path, a death breaks them off into a few chunks) and the gear that tells the nine
// kinds apart at a glance.
#pragma once

#include "engine/math/vec.hpp"
#include "game/enemies/skeleton_names.hpp"

namespace engine {
class GameObject;
}

namespace game::art {

// Paths of the bones in the skeleton's parts, for animation clips and tests. The hands are
// part of their forearms (never posed on their own); what a hand holds is in its forearm's mesh.
namespace bone {
inline constexpr const char* kHips = "Hips";
inline constexpr const char* kSpine = "Hips/Spine";
inline constexpr const char* kChest = "Hips/Spine/Chest";
inline constexpr const char* kHead = "Hips/Spine/Chest/Head";
inline constexpr const char* kUpperArmL = "Hips/Spine/Chest/UpperArmL";
inline constexpr const char* kForearmL = "Hips/Spine/Chest/UpperArmL/ForearmL";
inline constexpr const char* kUpperArmR = "Hips/Spine/Chest/UpperArmR";
inline constexpr const char* kForearmR = "Hips/Spine/Chest/UpperArmR/ForearmR";
inline constexpr const char* kThighL = "Hips/ThighL";
inline constexpr const char* kShinL = "Hips/ThighL/ShinL";
inline constexpr const char* kThighR = "Hips/ThighR";
inline constexpr const char* kShinR = "Hips/ThighR/ShinR";
}  // namespace bone

// Rest placement of the bones (local to the parent bone, metres); limbs hang down their -Y axis.
namespace rest {
inline constexpr engine::Vec3 kHips{0, 0.97f, 0};
inline constexpr engine::Vec3 kSpine{0, 0.07f, 0};
inline constexpr engine::Vec3 kChest{0, 0.24f, 0};
inline constexpr engine::Vec3 kHead{0, 0.36f, 0.02f};
inline constexpr engine::Vec3 kShoulderL{-0.21f, 0.27f, 0};
inline constexpr engine::Vec3 kShoulderR{0.21f, 0.27f, 0};
inline constexpr float kUpperArm = 0.29f;  // lengths
inline constexpr float kForearm = 0.27f;
inline constexpr engine::Vec3 kHipL{-0.1f, -0.03f, 0};
inline constexpr engine::Vec3 kHipR{0.1f, -0.03f, 0};
inline constexpr float kThigh = 0.45f;
inline constexpr float kShin = 0.44f;
// Hanging arms turn slightly out (roll, degrees) and bend slightly forward at the elbow (pitch).
inline constexpr float kArmRoll = 9;
inline constexpr float kElbow = -14;
}  // namespace rest

// Each kind's own colour: its banner and marks on the field, and its HUD marker. No two alike, and
// none the standard skeleton's bone white shares.
engine::Color kindColor(SkeletonNames kind);

// Builds the skeleton of `kind` under `root`: feet at the root's origin, facing +Z, about 1.8 m tall
// before the root's own scale, as parts of one PosedParts on `root` (shared by every skeleton of the
// kind and tint). Bones take `tint`; gear keeps its own colours. Also adds the animator
// and the motion that plays walk, attack and hit from the AI agent on the root (when there is one)
// and stops at death, when the parts fall apart. A HUD marker already on the root takes the kind's
// colour.
void buildSkeletonVisual(engine::GameObject& root, SkeletonNames kind, engine::Color tint);

// The shields the combat code places on skeletons, sized to their colliders (metres).
void buildBoxShieldVisual(engine::GameObject& shield, engine::Vec3 size);
void buildSphereShieldVisual(engine::GameObject& shield, float radius);

}  // namespace game::art
