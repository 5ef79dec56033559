// Placeholder looks of the scenes: plain meshes on the objects the scene builders make. Everything here
// is appearance only; the real art replaces these functions without touching the scene structure.
#pragma once

namespace engine {
class GameObject;
}

namespace game::visuals {

// The ground's surface (the object's collider is the scene's business).
void ground(engine::GameObject& ground);
// Rocks, dead trees and walls as children of `map`; each carries tag "Map", layer 9 and a box collider.
void scenery(engine::GameObject& map);
// The gun's body on its object (barrel along +Z).
void gun(engine::GameObject& gun);
// Meshes on the king's rig parts ("Rig/Body", "Rig/Body/Head", the arms, legs, swords, cloaks, crown
// and helm; see the king template).
void king(engine::GameObject& king);
// The aim marker the gun points at in joystick mode.
void aimTarget(engine::GameObject& target);
// A small marker on a spawn point, so the field shows where the enemies enter.
void spawnPoint(engine::GameObject& point);

}  // namespace game::visuals
