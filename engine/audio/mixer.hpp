// Mixes any number of playing clips into interleaved stereo float frames, with a limiter so that no
// output sample reaches full scale. The game thread sends play/stop/volume commands through a short
// lock; the mixing side (a device's thread, or the null device on the game thread) only ever tries
// that lock, so it never waits for the game.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

using VoiceId = uint64_t;

struct VoiceParams {
    float volume = 1;  // 0..1 (more is allowed; the limiter catches it)
    float pitch = 1;   // playback rate: 2 is an octave up and half as long
    float pan = 0;     // -1 left .. 1 right
    bool loop = false;
};

class Mixer {
public:
    static constexpr int kDefaultRate = 44100;
    // Peak the limiter holds the output under (about -0.2 dBFS).
    static constexpr float kCeiling = 0.977f;

    explicit Mixer(int outputRate = kDefaultRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game side. The clip's samples are read while mixing: call clip->samples() first where making them
    // on the mixing thread would be too slow.
    VoiceId play(const AudioClipRef& clip, const VoiceParams& params);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void stopAll();
    // Scales everything (0..1).
    void setMasterVolume(float volume) { master_.store(volume, std::memory_order_relaxed); }

    // Mixing side: writes `frames` stereo frames (L, R, L, R...) over `out`.
    void render(float* out, size_t frames);
    // Moves every voice on by `frames` without producing sound (a device nobody hears).
    void advance(size_t frames);

    int outputRate() const { return rate_; }
    // Voices still sounding after the last render or advance.
    size_t activeVoices() const { return active_.load(std::memory_order_relaxed); }

private:
    enum class Op { Play, Stop, Volume, StopAll };
    struct Command {
        Op op;
        VoiceId id;
        AudioClipRef clip;
        VoiceParams params;
    };
    struct Voice {
        VoiceId id;
        AudioClipRef clip;
        const float* data;  // the clip's samples, looked up when first mixed
        size_t frames;
        double position;  // in clip frames
        double step;      // clip frames per output frame
        float gain;       // current, eases toward target so volume changes and stops do not click
        float target;
        float left, right;  // pan weights
        bool loop;
        bool stopping;
    };

    void push(Command c);
    void takeCommands();
    void apply(Command& c);
    // Mixes one voice into out (adds); returns false when it has ended.
    bool mixVoice(Voice& v, float* out, size_t frames);
    bool skipVoice(Voice& v, size_t frames);
    void finish();

    const int rate_;
    const float gainStep_;     // per frame: a full change of gain takes about 5 ms
    const float releaseStep_;  // limiter recovery per frame
    std::mutex mutex_;
    std::vector<Command> pending_;  // guarded by mutex_
    VoiceId nextId_ = 0;            // guarded by mutex_
    std::vector<Command> taken_;    // mixing side only
    std::vector<Voice> voices_;     // mixing side only
    float limiterGain_ = 1;         // mixing side only
    std::atomic<float> master_{1.0f};
    std::atomic<size_t> active_{0};
};

}  // namespace engine
