// One-line calls through which the battle's code plays its sounds (shots, hits, deaths, clicks). They
// go through the audio manager, so they follow the sound setting like every other effect.
#pragma once

#include "game/audio/sound_bank.hpp"
#include "game/weapons/bullet_names.hpp"

namespace engine {
class GameObject;
}

namespace game {

// Plays a sound as an effect when there is an audio manager and sound effects are on. Sounds heard
// many times a battle get a small random change of pitch and volume each time (from a generator of
// their own, so the game's random numbers stay as they were); a sound asked for twice in one frame
// plays once (see AudioManager::PlaySoundEffect).
void playSound(Sound s);
// The gun's report for a bullet kind.
void playShotSound(BulletNames kind);
// The sound of a projectile striking `struck`: a shield, a skeleton's bones, or the ground.
void playImpactSound(const engine::GameObject& struck);

}  // namespace game
