// The table of the game's sounds: length, loudness and renderer of each.
#include "game/audio/sound_bank.hpp"

#include <array>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "game/audio/sound_renders.hpp"
#include "game/audio/synth.hpp"

namespace game {

namespace {

struct SoundSpec {
    Sound sound;
    std::string_view name;
    float seconds;
    // Loudest sample after rendering. Music sits well under the effects; sounds heard a hundred times
    // a battle (shots, hits) stay moderate so that a volley of them does not drown the rest.
    float peak;
    bool loops;
    void (*render)(std::vector<float>&);
};

// Music lengths are whole bars: 8 bars of 3 s (menu, 80 beats a minute) and of 2 s (battle, 120).
constexpr std::array<SoundSpec, kSoundCount> kSpecs{{
    {Sound::MenuMusic, "MenuMusic", 24.0f, 0.30f, true, sounds::menuMusic},
    {Sound::BattleMusic, "BattleMusic", 16.0f, 0.30f, true, sounds::battleMusic},
    {Sound::CameraWhoosh, "CameraWhoosh", 1.6f, 0.45f, false, sounds::cameraWhoosh},
    {Sound::KingFanfare, "KingFanfare", 3.2f, 0.55f, false, sounds::kingFanfare},
    {Sound::AmbientWind, "AmbientWind", 7.0f, 0.35f, false, sounds::ambientWind},
    {Sound::AmbientCrows, "AmbientCrows", 2.6f, 0.35f, false, sounds::ambientCrows},
    {Sound::AmbientDrums, "AmbientDrums", 6.0f, 0.40f, false, sounds::ambientDrums},
    {Sound::RunLostDirge, "RunLostDirge", 3.6f, 0.55f, false, sounds::runLostDirge},
    {Sound::RunLostBell, "RunLostBell", 4.5f, 0.55f, false, sounds::runLostBell},
    {Sound::Storm, "Storm", 10.0f, 0.65f, false, sounds::storm},
    {Sound::Meteor, "Meteor", 1.6f, 0.55f, false, sounds::meteor},
    {Sound::SlowTime, "SlowTime", 2.0f, 0.50f, false, sounds::slowTime},
    {Sound::Click, "Click", 0.07f, 0.35f, false, sounds::click},
    {Sound::ShotStandart, "ShotStandart", 0.35f, 0.50f, false, sounds::shotStandart},
    {Sound::ShotNukeArea, "ShotNukeArea", 0.6f, 0.55f, false, sounds::shotNukeArea},
    {Sound::ShotSeperate, "ShotSeperate", 0.3f, 0.45f, false, sounds::shotSeperate},
    {Sound::ShotDoubleShot, "ShotDoubleShot", 0.3f, 0.50f, false, sounds::shotDoubleShot},
    {Sound::HitBone, "HitBone", 0.2f, 0.40f, false, sounds::hitBone},
    {Sound::HitShield, "HitShield", 0.45f, 0.38f, false, sounds::hitShield},
    {Sound::HitGround, "HitGround", 0.22f, 0.25f, false, sounds::hitGround},
    {Sound::ShieldBreak, "ShieldBreak", 0.9f, 0.50f, false, sounds::shieldBreak},
    {Sound::SkeletonDeath, "SkeletonDeath", 0.9f, 0.45f, false, sounds::skeletonDeath},
    {Sound::AreaBlast, "AreaBlast", 1.3f, 0.60f, false, sounds::areaBlast},
}};

constexpr bool inEnumOrder() {
    for (size_t i = 0; i < kSpecs.size(); ++i)
        if (static_cast<size_t>(kSpecs[i].sound) != i) return false;
    return true;
}
static_assert(inEnumOrder(), "kSpecs must list the sounds in the order of the Sound enumeration");

const SoundSpec& spec(Sound s) { return kSpecs[static_cast<size_t>(s)]; }

engine::AudioClipRef makeClip(const SoundSpec& sp) {
    return std::make_shared<const engine::AudioClip>(
        std::string(sp.name), synth::kRate, synth::framesFor(sp.seconds), [&sp](std::vector<float>& samples) {
            sp.render(samples);
            if (!sp.loops) synth::softenEdges(samples);
            synth::normalise(samples, sp.peak);
        });
}

const std::array<engine::AudioClipRef, kSoundCount>& clips() {
    static const auto all = [] {
        std::array<engine::AudioClipRef, kSoundCount> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = makeClip(kSpecs[i]);
        return a;
    }();
    return all;
}

}  // namespace

std::string_view soundName(Sound s) { return spec(s).name; }

std::optional<Sound> parseSoundName(std::string_view name) {
    for (const SoundSpec& sp : kSpecs)
        if (sp.name == name) return sp.sound;
    return std::nullopt;
}

bool soundLoops(Sound s) { return spec(s).loops; }

const engine::AudioClipRef& soundClip(Sound s) { return clips()[static_cast<size_t>(s)]; }

void prepareAllSounds() {
    for (const auto& c : clips()) c->samples();
}

void prepareAllSoundsInBackground() {
    // The table exists before the holder, so it is torn down after the holder has joined the worker.
    clips();
    struct Worker {
        std::thread thread;
        ~Worker() {
            if (thread.joinable()) thread.join();
        }
    };
    static Worker worker;
    if (worker.thread.joinable()) return;
    try {
        worker.thread = std::thread([] { prepareAllSounds(); });  // the musics come first in the table
    } catch (const std::system_error&) {
        // No threads on this platform: every sound is made when it is first played instead.
    }
}

}  // namespace game
