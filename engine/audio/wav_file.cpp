// RIFF/WAVE writing, little-endian, PCM 16 bit.
#include "engine/audio/wav_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// Writes a 44-byte header followed by 16-bit samples, byte by byte, so the result does not depend
// on the host's byte order. open() writes the header with a data size of zero, write() appends
// samples and counts frames, and close() goes back to put in the real size. A failed write stays
// noted in failed_, so later calls keep reporting it until the next open().
void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}

void header(unsigned char* h, int rate, int channels, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file, so it is the other 36 header bytes plus
    // the data.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, static_cast<uint32_t>(channels));
    put32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, and 4 bytes per frame in the
    // next field.
    put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    put16(h + 32, static_cast<uint32_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}
}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int sampleRate, int channels, std::string* error) {
    // Must come before the fields are set below, because the earlier file's final header still
    // needs its own rate, channels and frame count.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        if (error) *error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    unsigned char h[44];
    header(h, sampleRate, channels, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // The rate is needed again at close.
    rate_ = sampleRate;
    return !failed_;
}

bool WavWriter::write(const float* interleaved, size_t frames) {
    if (!file_) return false;
    const size_t n = frames * static_cast<size_t>(channels_);
    std::vector<unsigned char> bytes(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767.
        const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
        put16(&bytes[2 * i], static_cast<uint16_t>(v));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    frames_ += frames;
    return !failed_;
}

bool WavWriter::close() {
    // A repeated close, such as the destructor's, touches no file and returns the earlier result
    // again.
    if (!file_) return !failed_;
    const uint64_t bytes = frames_ * static_cast<uint64_t>(channels_) * 2;
    unsigned char h[44];
    // The cap leaves room for the 36 that header() adds, so the sum cannot wrap past 32 bits.
    header(h, rate_, channels_, static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xffffffffu - 36)));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace engine
