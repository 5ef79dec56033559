// Every sound of the game, made by the synthesiser on first use and kept for the run.
#pragma once

#include <optional>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace game {

enum class Sound : int {
    MenuMusic,
    BattleMusic,
    CameraWhoosh,
    KingFanfare,
    AmbientWind,
    AmbientCrows,
    AmbientDrums,
    RunLostDirge,
    RunLostBell,
    Storm,
    Meteor,
    SlowTime,
    Click,
    ShotStandart,
    ShotNukeArea,
    ShotSeperate,
    ShotDoubleShot,
    HitBone,
    HitShield,
    HitGround,
    ShieldBreak,
    SkeletonDeath,
    AreaBlast,
};
inline constexpr int kSoundCount = static_cast<int>(Sound::AreaBlast) + 1;

// The clip's name, as scripts and the hook for other parts spell it ("ShotStandart", ...).
std::string_view soundName(Sound s);
std::optional<Sound> parseSoundName(std::string_view name);
// Whether the sound is a loop (the two musics), made to join without a click.
bool soundLoops(Sound s);
// The clip; its samples are made the first time they are needed (see AudioClip).
const engine::AudioClipRef& soundClip(Sound s);
// Makes the samples of every sound now.
void prepareAllSounds();
// Starts making them on a worker thread, the musics first, so that no first play waits (a first play
// that comes sooner waits only for its own sound). Once per process; later calls do nothing.
void prepareAllSoundsInBackground();

}  // namespace game
