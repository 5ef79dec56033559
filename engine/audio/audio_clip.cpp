// Clips whose samples are made once, on first use.
#include "engine/audio/audio_clip.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(samples.size()), samples_(std::move(samples)),
      ready_(true) {
    std::call_once(once_, [] {});  // spent now, so samples() never runs a render over given samples
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frames, Render render)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), render_(std::move(render)) {}

float AudioClip::length() const {
    return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames_) / sampleRate_) : 0.0f;
}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        samples_.assign(frames_, 0.0f);
        if (render_) render_(samples_);
        samples_.resize(frames_);  // a render that broke the size contract still leaves `frames` samples
        render_ = nullptr;
        ready_.store(true, std::memory_order_release);
    });
    return samples_;
}

bool AudioClip::ready() const { return ready_.load(std::memory_order_acquire); }

}  // namespace engine
