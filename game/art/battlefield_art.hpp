// The battlefield's look: the ground with its trampled roads and the hills around, the ruins, rocks,
// dead trees and graves, the enemy fortress in the distance, the player's post and gun, and the light.
#pragma once

namespace engine {
class GameObject;
class Light;
}  // namespace engine

namespace game::art {

// The sun's colour, strength and direction, and the scene's ambient light, fog and sky (adds the
// scene lighting to the sun's object).
void lightBattlefield(engine::GameObject& sun);
// The ground's surface and the hills beyond the field, on the ground object (surface at its y = 0).
void buildGround(engine::GameObject& ground);
// Ruins, rocks, trees, graves and the far fortress as children of `map`; each piece carries tag
// "Map", layer 9 and a box collider, like the ground.
void buildScenery(engine::GameObject& map);
// The player's post around the battle place (parapet, stakes, torches, banners); looks only, no
// colliders, so it never stops a shot. Placed in world space under `parent`.
void buildPost(engine::GameObject& parent);
// The gun on its object: a brass-and-iron hand cannon, barrel along +Z, its top toward -Y (the
// gun's placement turns it over).
void buildGun(engine::GameObject& gun);
// The joystick aim marker: a glowing ring.
void buildAimTarget(engine::GameObject& target);
// Where the enemies enter: a cracked, glowing summoning circle.
void buildSpawnPoint(engine::GameObject& point);

}  // namespace game::art
