// The null device: mixing in step with the frames, heard by nobody unless it is being recorded.
#include <cmath>

#include "engine/audio/audio.hpp"

namespace engine {

void NullAudioBackend::advance(float realSeconds) {
    owedFrames_ += std::max(realSeconds, 0.0f) * static_cast<double>(mixer_.outputRate());
    const auto frames = static_cast<size_t>(owedFrames_);
    owedFrames_ -= static_cast<double>(frames);
    if (frames == 0) return;
    if (!recorder_.isOpen()) {
        mixer_.advance(frames);
        return;
    }
    block_.resize(frames * 2);
    mixer_.render(block_.data(), frames);
    recorder_.write(block_.data(), frames);
}

bool NullAudioBackend::record(const std::string& path, std::string* error) {
    stopRecording();
    return recorder_.open(path, mixer_.outputRate(), 2, error);
}

bool NullAudioBackend::stopRecording() { return recorder_.close(); }

}  // namespace engine
