// Reads Segment > Info > TimecodeScale and Duration from a WebM file's EBML header, bounds-checked:
// a damaged or foreign file gives nullopt, never a read past what the file holds.
#include "engine/video/webm_length.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

constexpr uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTimecodeScale = 0x2AD7B1;
constexpr uint32_t kDuration = 0x4489;
constexpr uint64_t kUnknownSize = ~uint64_t{0};
// The header sits in the first few kilobytes; a clip's pictures are never needed.
constexpr std::size_t kHeaderBytes = 64 * 1024;

struct Reader {
    const std::vector<unsigned char>& bytes;
    std::size_t at = 0;

    // A variable-length integer: its first byte's leading zeros give the length (1..8).
    bool vint(uint64_t& value, bool keepMarker, bool& allOnes) {
        if (at >= bytes.size() || bytes[at] == 0) return false;
        const unsigned char first = bytes[at];
        int length = 1;
        while (!(first & (0x80 >> (length - 1)))) ++length;
        if (at + static_cast<std::size_t>(length) > bytes.size()) return false;
        uint64_t v = keepMarker ? first : first & (0xFFu >> length);
        bool ones = (first & (0xFFu >> length)) == (0xFFu >> length);
        for (int i = 1; i < length; ++i) {
            v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
            ones = ones && bytes[at + static_cast<std::size_t>(i)] == 0xFF;
        }
        at += static_cast<std::size_t>(length);
        value = v;
        allOnes = ones;
        return true;
    }

    // An element's id and the size of its body (kUnknownSize for a segment streamed without one).
    bool element(uint32_t& id, uint64_t& size) {
        uint64_t raw = 0;
        bool ones = false;
        if (!vint(raw, true, ones) || raw > 0xFFFFFFFFu) return false;
        id = static_cast<uint32_t>(raw);
        if (!vint(size, false, ones)) return false;
        if (ones) size = kUnknownSize;
        return true;
    }

    bool skip(uint64_t size) {
        if (size == kUnknownSize || size > bytes.size() - at) return false;
        at += static_cast<std::size_t>(size);
        return true;
    }

    bool unsignedBody(uint64_t size, uint64_t& value) {
        if (size == 0 || size > 8 || size > bytes.size() - at) return false;
        value = 0;
        for (uint64_t i = 0; i < size; ++i) value = value << 8 | bytes[at++];
        return true;
    }

    bool floatBody(uint64_t size, double& value) {
        uint64_t bits = 0;
        if ((size != 4 && size != 8) || !unsignedBody(size, bits)) return false;
        if (size == 4) {
            const auto narrow = static_cast<uint32_t>(bits);
            float f;
            std::memcpy(&f, &narrow, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return true;
    }
};

std::optional<double> lengthFromInfo(Reader& r, uint64_t infoSize) {
    if (infoSize == kUnknownSize || infoSize > r.bytes.size() - r.at) return std::nullopt;
    const std::size_t end = r.at + static_cast<std::size_t>(infoSize);
    uint64_t scale = 1000000;  // nanoseconds per tick, Matroska's default
    std::optional<double> ticks;
    while (r.at < end) {
        uint32_t id = 0;
        uint64_t size = 0;
        if (!r.element(id, size) || size > end - r.at) return std::nullopt;
        if (id == kTimecodeScale) {
            if (!r.unsignedBody(size, scale) || scale == 0) return std::nullopt;
        } else if (id == kDuration) {
            double d = 0;
            if (!r.floatBody(size, d) || !std::isfinite(d) || d <= 0) return std::nullopt;
            ticks = d;
        } else if (!r.skip(size)) {
            return std::nullopt;
        }
    }
    if (!ticks) return std::nullopt;
    // As the decoder counts it: ticks x nanoseconds per tick, cut to whole microseconds.
    const double micros = *ticks * static_cast<double>(scale) * 1000 / 1000000;
    if (!(micros < 9.0e15)) return std::nullopt;
    return static_cast<double>(static_cast<int64_t>(micros)) / 1000000;
}

}  // namespace

std::optional<double> webmLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes(kHeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    Reader r{bytes};
    uint32_t id = 0;
    uint64_t size = 0;
    if (!r.element(id, size) || id != kEbmlHeader || !r.skip(size)) return std::nullopt;
    if (!r.element(id, size) || id != kSegment) return std::nullopt;
    // The segment's children up to Info (the cues, tracks and clusters come after it).
    while (r.element(id, size)) {
        if (id == kInfo) return lengthFromInfo(r, size);
        if (!r.skip(size)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace engine
