// Audio clips and sources; the back-end plays them, the null twin only keeps time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

// A sound: mono samples at a rate, made by the game's own code.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // -1..1
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

using VoiceId = uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId play(const AudioClipRef& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual const char* name() const = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    VoiceId play(const AudioClipRef&, float, bool) override { return ++next_; }
    void stop(VoiceId) override {}
    void setVolume(VoiceId, float) override {}
    const char* name() const override { return "null"; }

private:
    VoiceId next_ = 0;
};

class AudioSource : public Component {
    BS_COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop();
    // Plays a clip once on top of whatever this source plays.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    bool isPlaying() const;
    // Seconds into the current clip (game time).
    float time() const;

    void start() override;
    void update() override;
    void onDisable() override;
    void reflect(Reflector& r) override;

private:
    VoiceId voice_ = 0;
    bool playing_ = false;
    double startedAt_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace engine
