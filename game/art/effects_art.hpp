// The look of shots and blasts: glowing projectiles with trails, muzzle flashes, impacts, the area
// blast, a breaking shield, arrows and sparks, meteors and storm strikes, and the ambient emitters
// of the battlefield. Looks only: no colliders or behaviour.
#pragma once

#include "engine/math/vec.hpp"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game::art {

// A flame that flickers upward (torches, braziers); `size` in metres.
engine::ParticleSystem& addFireEmitter(engine::GameObject& obj, float size);
// Wisps rising from a summoning circle.
engine::ParticleSystem& addSummoningEmitter(engine::GameObject& obj);

// A bullet: a glowing core of `radius` metres leaving a short glow behind it as it flies.
void buildBulletVisual(engine::GameObject& bullet, engine::Color color, float radius);
// The streak behind a bullet, on its own child object (shed at the impact).
void buildBulletTrail(engine::GameObject& trail, engine::Color color);
// A flash and a puff at the muzzle, pointing along the object's +Z.
void buildMuzzleFlash(engine::GameObject& flash, engine::Color color);
// Sparks and a flash where a shot lands; `radius` in metres sets the size.
void buildImpact(engine::GameObject& impact, engine::Color color, float radius);
// A shot that struck the ground: a puff of dust big enough to see at the far end of the field.
void buildMissPuff(engine::GameObject& puff);
// The area blast: a shock ring along the ground, a burst of light and embers; `radius` in metres.
void buildAreaBlast(engine::GameObject& blast, engine::Color color, float radius);
// Shards and a flash where a wizard's shield broke.
void buildShieldBreak(engine::GameObject& burst);
// An archer's arrow, pointing along +Z.
void buildArrow(engine::GameObject& arrow);
// A wizard's bolt: a violet core with a trail.
void buildWizardSpark(engine::GameObject& spark);
// A falling meteor: a glowing rock with a fire trail; `radius` in metres.
void buildMeteor(engine::GameObject& meteor, float radius);
// A lightning strike from the sky down to the object's origin.
void buildStormStrike(engine::GameObject& strike);

}  // namespace game::art
