// The shared meshes skeletons are built from: bones, skull, ribs, and the gear of each kind.
#pragma once

#include "game/art/mesh_kit.hpp"

namespace game::art::skeleton_mesh {

// Bones, white; the skeleton's tint colours them. Each is modelled around its joint.
MeshRef pelvis();
MeshRef spine();
MeshRef ribcage();
MeshRef skull();
MeshRef eyes();  // glowing points set in the sockets
MeshRef limb(float length, float radius);  // hangs down from the joint
MeshRef hand();
MeshRef foot();
// A shin with its foot at the ankle, one mesh: the foot is never moved on its own, and a part less
// per leg is memory saved on every skeleton of a horde.
MeshRef shinAndFoot(float length, float radius);
// The forearm with its hand at the wrist: the hand is never posed on its own, so one part carries both.
MeshRef forearmAndHand(float length, float radius);

// Gear, in its own colours (vertex-coloured, drawn with a white material).
MeshRef sword(float length);      // grip at the origin, blade along +Z
MeshRef spear();                  // grip at the origin, head along +Z
MeshRef bow();                    // grip at the origin, limbs along Y
MeshRef quiver();
MeshRef staff();                  // grip at the origin, upright along +Y
MeshRef staffOrb();               // the glowing orb at the staff's head
MeshRef robe();                   // hangs from the hips
MeshRef robeTop();                // over the ribs, with the sleeves' tops
MeshRef hood();
MeshRef loincloth();
MeshRef potHelm();
MeshRef crestHelm();
MeshRef hornedHelm();
MeshRef pauldron();
MeshRef greatAxe();               // grip at the origin, head along +Z
MeshRef skullCrown();
MeshRef cape();                   // hangs from the shoulders, behind
MeshRef belt();
MeshRef boxShield(Vec3 size);     // wooden tower shield filling the collider
MeshRef bubble(float radius);     // the wizard's sphere shield

}  // namespace game::art::skeleton_mesh
