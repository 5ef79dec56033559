// Voice mixing with eased gains and a peak limiter.
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Joins two sides through a command queue: play, stop and volume calls append to pending_ under
// the mutex, and render() or advance() swaps that list out and applies it in order before moving
// the voices. The voices themselves belong to the mixing side and need no lock. render() adds them
// up, applies the master volume and limits the peaks, while advance() only moves positions. Both
// end by publishing the voice count for other threads to read.
Mixer::Mixer(int outputRate)
    : rate_(outputRate > 0 ? outputRate : kDefaultRate),
      gainStep_(1.0f / (0.005f * static_cast<float>(rate_))),
      releaseStep_(1.0f / (0.25f * static_cast<float>(rate_))) {
    voices_.reserve(128);
    taken_.reserve(64);
}

void Mixer::push(Command c) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(c));
}

VoiceId Mixer::play(const AudioClipRef& clip, const VoiceParams& params) {
    // An empty clip must not become a voice: mixVoice() reads data[at] and wraps loops with fmod
    // by the length, and neither works with zero frames.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Incremented before use, so ids start at 1 and 0 stays free to mean "no voice". Id and
    // command are made under one lock, which push() would try to take again.
    const VoiceId id = ++nextId_;
    pending_.push_back({Op::Play, id, clip, params});
    return id;
}

void Mixer::stop(VoiceId voice) {
    if (voice) push({Op::Stop, voice, nullptr, {}});
}

void Mixer::setVolume(VoiceId voice, float volume) {
    if (!voice) return;
    VoiceParams p;
    p.volume = volume;
    push({Op::Volume, voice, nullptr, p});
}

void Mixer::stopAll() { push({Op::StopAll, 0, nullptr, {}}); }

void Mixer::takeCommands() {
    {
        std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return;  // the game is posting; its commands go with the next block
        // The swap keeps the lock short and hands the emptied taken_ back as the new pending_, so
        // both lists keep their capacity.
        taken_.swap(pending_);
    }
    for (Command& c : taken_) apply(c);
    taken_.clear();
}

void Mixer::apply(Command& c) {
    switch (c.op) {
        case Op::Play: {
            const AudioClip& clip = *c.clip;
            const float pan = std::clamp(c.params.pan, -1.0f, 1.0f);
            const float volume = std::max(c.params.volume, 0.0f);
            // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz output gives
            // 0.5 * 2 = 1. The floor keeps the step above zero, so a voice still moves forward.
            const double step = static_cast<double>(clip.sampleRate()) / rate_ * std::max(c.params.pitch, 0.01f);
            // Gain starts equal to its target, so the clip's first samples are not faded in. Pan
            // only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both
            // at 1.
            voices_.push_back({c.id, c.clip, nullptr, clip.frames(), 0.0, step, volume, volume,
                               std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan), c.params.loop, false});
            break;
        }
        case Op::Stop:
            for (Voice& v : voices_)
                if (v.id == c.id) {
                    // The voice stays in the list while its gain eases to zero, and mixVoice() or
                    // skipVoice() then removes it.
                    v.stopping = true;
                    v.target = 0;
                }
            break;
        case Op::Volume:
            for (Voice& v : voices_)
                if (v.id == c.id && !v.stopping) v.target = std::max(c.params.volume, 0.0f);
            break;
        case Op::StopAll:
            for (Voice& v : voices_) {
                v.stopping = true;
                v.target = 0;
            }
            break;
    }
}

bool Mixer::mixVoice(Voice& v, float* out, size_t frames) {
    if (!v.data) v.data = v.clip->samples().data();
    const double length = static_cast<double>(v.frames);
    for (size_t i = 0; i < frames; ++i) {
        // Tested before any sample is read, so `at` is always inside the clip. For a loop, fmod
        // keeps the overshoot: position 100.25 in a 100-frame clip goes on at 0.25.
        if (v.position >= length) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, length);
        }
        const size_t at = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(at));
        // The sample after the last one is the first one again for a loop, silence otherwise.
        const float next = at + 1 < v.frames ? v.data[at + 1] : (v.loop ? v.data[0] : 0.0f);
        // Linear interpolation: position 3.25 gives three quarters of sample 3 and one quarter of
        // sample 4.
        const float s = v.data[at] + (next - v.data[at]) * frac;
        if (v.gain != v.target) {
            v.gain = v.gain < v.target ? std::min(v.gain + gainStep_, v.target) : std::max(v.gain - gainStep_, v.target);
            if (v.stopping && v.gain <= 0) return false;
        }
        out[2 * i] += s * v.gain * v.left;
        out[2 * i + 1] += s * v.gain * v.right;
        v.position += v.step;
    }
    // Also ends a voice that was already at gain 0 when stopped, since the easing branch above is
    // skipped when gain equals target.
    return !(v.stopping && v.gain <= 0);
}

bool Mixer::skipVoice(Voice& v, size_t frames) {
    // Nothing is heard here, so a stopped voice goes at once, without the fade.
    if (v.stopping) return false;
    // Jumps to the target so that a later render(), as when recording begins, starts at the right
    // volume.
    v.gain = v.target;
    v.position += v.step * static_cast<double>(frames);
    const double length = static_cast<double>(v.frames);
    if (v.position < length) return true;
    if (!v.loop) return false;
    v.position = std::fmod(v.position, length);
    return true;
}

void Mixer::finish() { active_.store(voices_.size(), std::memory_order_relaxed); }

void Mixer::render(float* out, size_t frames) {
    takeCommands();
    std::fill(out, out + 2 * frames, 0.0f);
    std::erase_if(voices_, [&](Voice& v) { return !mixVoice(v, out, frames); });
    const float master = master_.load(std::memory_order_relaxed);
    // Instant attack, slow release: the gain drops to exactly what the loudest sample needs and
    // creeps back, so the output stays under the ceiling without audible pumping on single peaks.
    for (size_t i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        l *= master;
        r *= master;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        limiterGain_ = std::min(1.0f, limiterGain_ + releaseStep_);
        // With full gain, a peak of 1.954 drops the gain to 0.977 / 1.954 = 0.5; climbing back to
        // 1 then takes about an eighth of a second. A silent frame never gets here, so there is no
        // division by zero.
        if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
        // The clamp catches float rounding that could leave the product just above the ceiling.
        l = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
        r = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
    }
    finish();
}

void Mixer::advance(size_t frames) {
    takeCommands();
    std::erase_if(voices_, [&](Voice& v) { return !skipVoice(v, frames); });
    finish();
}

}  // namespace engine
