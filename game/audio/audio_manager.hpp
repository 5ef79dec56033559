// The game's one player of music and sound effects: the music switch, effects on copies of a
// template, the ambient battle sounds at their interval, and the storm's fading sound.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/template.hpp"
#include "engine/time/routine.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class AudioManager : public engine::Component {
    BS_COMPONENT(AudioManager)
public:
    static inline AudioManager* Instance = nullptr;

    // Scene data.
    engine::TemplateRef EffectsSourcePrefab;  // carries an AudioSource; one copy per effect
    engine::Handle<engine::AudioSource> MusicSource;
    // 0 the camera's move to the battle view, 1 the king's entrance, 2 and above ambient battle sounds.
    std::vector<engine::AudioClipRef> SOUNDINDEX;
    std::vector<engine::AudioClipRef> GameEndSound;  // one is picked when a run is lost
    std::vector<engine::AudioClipRef> MenuSound;     // entry 0 is the music
    engine::AudioClipRef StormSound;
    float countingTime = 0;  // seconds to the next ambient battle sound

    // Enables the music source exactly when "MusicSetting" is "1".
    void CheckSoundSystem();
    void PlaySkillSoundIndex(int _soundIndex);
    void PlayGameEndSound(int _soundIndex);
    // The storm's sound: full volume until 2 s before its end, then ceil(L) steps 0.2 s apart, each
    // taking 1/L of the volume. Start it on the component that owns the storm.
    engine::Routine StormSoundPlay();

    // Any other effect (shots, impacts, deaths, clicks), under the same rule as the two above: only
    // with "SoundSetting" "1", on a copy of the template. A clip asked for again in the same frame (the
    // other bullets of a volley, bones struck in one step) is not started twice. Returns the playing
    // source, or null.
    engine::AudioSource* PlaySoundEffect(const engine::AudioClipRef& clip, float volume = 1, float pitch = 1);

    ~AudioManager() override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    // With sound effects on, a new copy of the template under this object, and its source if it has one.
    engine::AudioSource* effectsSource();
    void playFrom(const std::vector<engine::AudioClipRef>& clips, int index);

    std::vector<const engine::AudioClip*> startedThisFrame_;
    uint64_t startedFrame_ = 0;
};

}  // namespace game
