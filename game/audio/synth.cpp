// Oscillators, filters and buffer helpers of the sound synthesiser.
#include "game/audio/synth.hpp"

#include <algorithm>
#include <array>

namespace game::synth {

namespace {
// Makes samples one call at a time and works on whole buffers in place. An oscillator call reads
// the current phase and then moves it on, so each voice needs an oscillator of its own; saw and
// square round their jumps using the step that same call has just set. The buffer helpers mix by
// adding, which lets notes overlap freely before normalise sets the final level.
constexpr int kTableSize = 4096;
// The extra last entry lets interpolation read i + 1 from the final interval.
const std::array<float, kTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
        return t;
    }();
    return table;
}

// Corrects a naive step at phase 0 so saw and square do not alias badly.
float polyBlep(float t, float dt) {
    // Within one step of the wrap this runs from -1 up to 0 after it and from 0 up to 1 before it.
    // A saw at phase 0 thus gives -1 + 1 = 0, midway through its jump. A step of 0 enters neither
    // branch, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

namespace {
// sin(2 pi x) for x in [0, 1).
float sineOfPhase(float x) {
    const float pos = x * kTableSize;
    // A phase just under 1 can round to 1 as a float; the cap keeps i + 1 inside the table.
    const auto i = std::min(static_cast<size_t>(pos), static_cast<size_t>(kTableSize - 1));
    const float f = pos - static_cast<float>(i);
    const auto& t = sineTable();
    return t[i] + (t[i + 1] - t[i]) * f;
}
}  // namespace

// The whole cycles are removed in double, before narrowing, so large counts keep their fraction.
float sine(double cycles) { return sineOfPhase(static_cast<float>(cycles - std::floor(cycles))); }

float Oscillator::sine(float hz) { return sineOfPhase(static_cast<float>(advance(hz))); }

double Oscillator::advance(float hz) {
    const double now = phase_;
    step_ = std::min(std::max(hz, 0.0f) / static_cast<float>(kRate), 0.5f);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;  // steps are at most half a cycle
    return now;
}

float Oscillator::saw(float hz) {
    const auto t = static_cast<float>(advance(hz));
    return 2 * t - 1 - polyBlep(t, step_);
}

float Oscillator::square(float hz) {
    const auto t = static_cast<float>(advance(hz));
    float v = t < 0.5f ? 1.0f : -1.0f;
    v += polyBlep(t, step_);
    // The falling edge lies at phase 0.5, so the phase is shifted by half a cycle: 0.6 becomes 0.1
    // past that edge.
    float half = t + 0.5f;
    if (half >= 1) half -= 1;
    return v - polyBlep(half, step_);
}

float Oscillator::triangle(float hz) {
    const auto t = static_cast<float>(advance(hz));
    return 4 * std::fabs(t - 0.5f) - 1;
}

void Biquad::set(Kind kind, float hz, float q) {
    // The clamp keeps the cutoff below half the sample rate, and the floor on q avoids a division
    // by zero.
    const float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / static_cast<float>(kRate);
    const float cw = std::cos(w), alpha = std::sin(w) / (2 * std::max(q, 0.05f));
    const float a0 = 1 + alpha;
    float b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
        case Kind::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = b0;
            break;
        case Kind::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = b0;
            break;
        case Kind::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

void normalise(std::vector<float>& s, float peak) {
    float most = 0;
    for (float v : s) most = std::max(most, std::fabs(v));
    // A silent buffer stays silent instead of dividing by zero.
    if (most <= 0) return;
    const float k = peak / most;
    for (float& v : s) v *= k;
}

void softenEdges(std::vector<float>& s, float inSeconds, float outSeconds) {
    const size_t in = std::min(s.size(), framesFor(inSeconds));
    const size_t out = std::min(s.size(), framesFor(outSeconds));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Counted from the end, so the last sample becomes exactly 0. In a very short buffer both
    // ramps may overlap and multiply.
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void addWrapped(std::vector<float>& loop, size_t at, const std::vector<float>& source, float gain) {
    if (loop.empty()) return;
    size_t j = at % loop.size();
    for (float v : source) {
        loop[j] += v * gain;
        if (++j == loop.size()) j = 0;
    }
}

void echo(std::vector<float>& s, float seconds, float feedback, int repeats, bool wrap) {
    const size_t delay = framesFor(seconds);
    if (delay == 0 || s.empty()) return;
    // Repeats read this untouched copy, so none echoes another: feedback 0.22 gives gains of 0.22,
    // 0.0484 and about 0.0106.
    const std::vector<float> dry = s;
    float gain = 1;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        const size_t shift = delay * static_cast<size_t>(r);
        for (size_t i = 0; i < dry.size(); ++i) {
            size_t j = i + shift;
            if (j >= s.size()) {
                if (!wrap) break;
                j %= s.size();
            }
            s[j] += dry[i] * gain;
        }
    }
}

}  // namespace game::synth
