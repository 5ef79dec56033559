// Audio back-ends and sources. A back-end owns the mixer and decides whether anything is heard: the
// SDL device plays it, the null device only keeps time (or writes a WAV file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/wav_file.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual Mixer& mixer() = 0;
    // False when nothing is heard or written, so clips need not make their samples.
    virtual bool wantsSamples() const = 0;
    // Called at the end of every world frame with that frame's real seconds. A device that mixes on
    // its own clock ignores it.
    virtual void advance(float realSeconds) { (void)realSeconds; }
    virtual const char* name() const = 0;
};

// No sound device: voices move on with the frames' real time, so clips end exactly when they would
// have been heard to end. While recording, everything mixed goes to a WAV file instead.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int sampleRate = Mixer::kDefaultRate) : mixer_(sampleRate) {}
    Mixer& mixer() override { return mixer_; }
    bool wantsSamples() const override { return recorder_.isOpen(); }
    void advance(float realSeconds) override;
    const char* name() const override { return "null"; }

    // Writes everything mixed from now on to `path` (stereo, 16 bit, the mixer's rate); a file being
    // written already is completed first. On failure returns false with the reason in *error.
    bool record(const std::string& path, std::string* error);
    // Completes the file; false when it could not be written in full.
    bool stopRecording();
    bool recording() const { return recorder_.isOpen(); }

private:
    Mixer mixer_;
    WavWriter recorder_;
    double owedFrames_ = 0;  // fraction of a frame carried to the next advance
    std::vector<float> block_;
};

// Opens the system's sound device. Returns null, with the reason in *why, when there is none.
std::unique_ptr<AudioBackend> openAudioDevice(std::string* why);

class AudioSource : public Component {
    BS_COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate
    float pan = 0;     // -1 left .. 1 right
    bool loop = false;
    // Plays when the source starts, and again each time it is enabled after that.
    bool playOnAwake = false;

    // Plays the clip from its start; does nothing while the source is disabled or its object inactive.
    void play();
    void stop();
    // Plays a clip once on top of whatever this source plays.
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1);
    // Counted in real seconds, as the sound is heard, so it ends on time also under a slowed game.
    bool isPlaying() const;
    // Seconds into the current clip.
    float time() const;

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void reflect(Reflector& r) override;

private:
    double elapsed() const;
    VoiceId voice_ = 0;
    bool playing_ = false;
    bool started_ = false;
    double startedAt_ = 0;  // unscaled seconds
    float appliedVolume_ = -1;
};

}  // namespace engine
