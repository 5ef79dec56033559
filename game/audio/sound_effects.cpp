// Variation and de-duplication of the frequent effects.
#include "game/audio/sound_effects.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/random.hpp"
#include "game/audio/audio_manager.hpp"
#include "game/combat/scene_queries.hpp"
#include "game/core/battle_values.hpp"

namespace game {

namespace {

// Turns battle events into clips from the sound bank: a bullet kind or a struck object is mapped
// to a sound, and playSound then picks its pitch and volume and hands the clip to the audio
// manager. With no manager the call returns before drawing random numbers.
struct Variation {
    float pitch;   // plus or minus, as a fraction
    float volume;  // taken away at most, as a fraction
};

Variation variationOf(Sound s) {
    switch (s) {
        case Sound::ShotStandart:
        case Sound::ShotSeperate:
        case Sound::ShotDoubleShot:
        case Sound::ShotNukeArea:
            return {0.05f, 0.15f};
        case Sound::HitBone:
        case Sound::HitShield:
        case Sound::HitGround:
        case Sound::SkeletonDeath:
            return {0.08f, 0.25f};
        case Sound::Click:
            return {0.03f, 0.1f};
        default:
            return {0, 0};
    }
}

// One generator shared by all varied sounds; its seed is fixed, so the same order of calls gives
// the same variations.
engine::Random& variationRandom() {
    static engine::Random r(0x50bd5eedu);
    return r;
}

}  // namespace

void playSound(Sound s) {
    AudioManager* audio = AudioManager::Instance;
    if (!audio) return;
    const Variation v = variationOf(s);
    float pitch = 1, volume = 1;
    // HitBone, for example, gets a pitch between 0.92 and 1.08 and a volume between 0.75 and 1:
    // volume is only ever lowered. Sounds without variation draw nothing.
    if (v.pitch > 0) {
        pitch = variationRandom().range(1 - v.pitch, 1 + v.pitch);
        volume = variationRandom().range(1 - v.volume, 1.0f);
    }
    audio->PlaySoundEffect(soundClip(s), volume, pitch);
}

void playShotSound(BulletNames kind) {
    switch (kind) {
        case BulletNames::NukeArea:
            return playSound(Sound::ShotNukeArea);
        case BulletNames::Seperate:
            return playSound(Sound::ShotSeperate);
        case BulletNames::DoubleShot:
            return playSound(Sound::ShotDoubleShot);
        default:
            return playSound(Sound::ShotStandart);
    }
}

void playImpactSound(const engine::GameObject& struck) {
    const char* enemy = BattleValues::Instance ? BattleValues::Instance->enemeyTag.c_str() : "Respawn";
    // Climbs from the struck object to its root, as the name or tag may sit on a parent. The
    // nearest match wins, and on one object the shield is tested before the enemy tag.
    for (const engine::Transform* t = &struck.transform(); t; t = t->parent()) {
        const engine::GameObject& o = t->gameObject();
        if (combat::nameContains(o, "Shield")) return playSound(Sound::HitShield);
        if (combat::tagContains(o, enemy)) return playSound(Sound::HitBone);
    }
    playSound(Sound::HitGround);
}

}  // namespace game
