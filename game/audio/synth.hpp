// The small synthesiser the game's sounds are made with: oscillators, noise, envelopes and filters,
// all at 44.1 kHz mono, deterministic (a fixed seed per sound), so a sound is the same on every start.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2 * kPi;

inline size_t framesFor(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
inline float timeAt(size_t frame) { return static_cast<float>(frame) / static_cast<float>(kRate); }
// Equal-tempered pitch: MIDI note 69 is A4 at 440 Hz.
inline float noteHz(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

// sin(2 pi x) from a table; x in cycles, any value.
float sine(double cycles);

// White noise in -1..1 from a seeded generator.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float white() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    // Uniform in [lo, hi].
    float range(float lo, float hi) { return lo + (hi - lo) * (white() * 0.5f + 0.5f); }

private:
    uint32_t state_;
};

// A phase that follows a changing frequency, with band-limited saw and square waves.
class Oscillator {
public:
    float sine(float hz);
    float saw(float hz);
    float square(float hz);
    float triangle(float hz);

private:
    double advance(float hz);
    double phase_ = 0;
    float step_ = 0;
};

// Two-pole filter (RBJ cookbook); set() may be called every sample for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind kind, float hz, float q) { set(kind, hz, q); }
    void set(Kind kind, float hz, float q);
    float process(float x) {
        const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Exponential fall: 1 at t = 0, 1/e after `seconds`.
inline float decay(float t, float seconds) { return std::exp(-t / seconds); }
// Attack-then-fall: rises linearly over `attack`, then decays.
inline float strike(float t, float attack, float fall) { return t < attack ? t / attack : decay(t - attack, fall); }

// Scales so the loudest sample is `peak`.
void normalise(std::vector<float>& s, float peak);
// Short ramps at both ends, so a one-shot never starts or stops with a click.
void softenEdges(std::vector<float>& s, float inSeconds = 0.002f, float outSeconds = 0.01f);
// Adds `source` into a loop of `loop.size()` frames starting at `at`, wrapping around its end, so tails
// of notes near the end sound at the loop's start and the loop joins without a click.
void addWrapped(std::vector<float>& loop, size_t at, const std::vector<float>& source, float gain = 1);
// A few feedback echoes (seconds apart, each `feedback` of the last), wrapped like addWrapped when
// `wrap` is true, else cut at the end.
void echo(std::vector<float>& s, float seconds, float feedback, int repeats, bool wrap);

}  // namespace game::synth
