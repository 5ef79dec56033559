// A sound as mono samples at a rate; the samples may be made on first use, so a run that never hears
// them (headless, muted) never pays for making them.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    using Render = std::function<void(std::vector<float>& samples)>;

    // Samples given now (mono, -1..1).
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // Samples made by `render` on the first call of samples(); `render` receives a vector already sized
    // to `frames` zeros and must keep that size.
    AudioClip(std::string name, int sampleRate, size_t frames, Render render);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    // Seconds.
    float length() const;
    // Makes the samples on first use (thread-safe); later calls return at once.
    const std::vector<float>& samples() const;
    bool ready() const;

private:
    std::string name_;
    int sampleRate_;
    size_t frames_;
    mutable Render render_;
    mutable std::once_flag once_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_{false};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
