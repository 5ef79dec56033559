// Writes interleaved float frames as a 16-bit PCM WAV file; the header's sizes are fixed up on close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file; on failure returns false and says why in *error.
    bool open(const std::string& path, int sampleRate, int channels, std::string* error);
    // Samples -1..1, `frames` frames of `channels` each; values outside are clamped.
    bool write(const float* interleaved, size_t frames);
    // Writes the final sizes; returns false when the file could not be completed.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    uint64_t framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace engine
