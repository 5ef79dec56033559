// The two musics, each a loop of whole bars: every note is rendered with its tail and added around the
// loop's end, so the last bar rings into the first and the loop joins without a click.
#include <cmath>
#include <vector>

#include "game/audio/sound_renders.hpp"
#include "game/audio/synth.hpp"

namespace game::sounds {

namespace {

using synth::Biquad;
using synth::decay;
using synth::Noise;
using synth::Oscillator;
using synth::timeAt;
using Kind = Biquad::Kind;

using Voice = void (*)(std::vector<float>& out, float hz, float seconds, Noise& n);

// Renders one note (its tail included) and adds it into the loop at `at` seconds.
void place(std::vector<float>& loop, float at, Voice voice, int midi, float seconds, float gain, Noise& n,
           float tail = 0.6f) {
    std::vector<float> note(synth::framesFor(seconds + tail), 0.0f);
    voice(note, synth::noteHz(midi), seconds, n);
    synth::addWrapped(loop, synth::framesFor(at), note, gain);
}

// A harp-like pluck: harmonics that die faster the higher they are.
void pluck(std::vector<float>& out, float hz, float, Noise&) {
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        float v = 0;
        for (int k = 1; k <= 5; ++k) v += synth::sine(static_cast<double>(hz) * k * t) * decay(t, 0.9f / static_cast<float>(k)) / static_cast<float>(k);
        out[i] = v * std::min(1.0f, t / 0.002f);
    }
}

// A soft string pad: three detuned saws, dark, slow in and out.
void pad(std::vector<float>& out, float hz, float seconds, Noise&) {
    Oscillator a, b, c;
    Biquad tone(Kind::LowPass, 900, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        const float env = std::min(1.0f, t / 0.6f) * (t < seconds ? 1.0f : decay(t - seconds, 0.2f));
        out[i] = tone.process(a.saw(hz) + b.saw(hz * 1.005f) + c.saw(hz * 0.995f)) * env / 3;
    }
}

// A round bass: a sine with a touch of its octave.
void bass(std::vector<float>& out, float hz, float seconds, Noise&) {
    Oscillator a, b;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        const float env = std::min(1.0f, t / 0.005f) * (t < seconds ? decay(t, 1.5f) : decay(seconds, 1.5f) * decay(t - seconds, 0.03f));
        out[i] = (a.sine(hz) + 0.3f * b.triangle(hz * 2)) * env;
    }
}

// A short brass stab with an opening filter.
void stab(std::vector<float>& out, float hz, float seconds, Noise&) {
    Oscillator a, b;
    Biquad tone;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        const float env = std::min(1.0f, t / 0.02f) * (t < seconds ? 1.0f - 0.4f * t / seconds : 0.6f * decay(t - seconds, 0.08f));
        tone.set(Kind::LowPass, 300 + 2500 * env, 0.8f);
        out[i] = tone.process(a.saw(hz) + b.saw(hz * 1.006f)) * env * 0.5f;
    }
}

void kick(std::vector<float>& out, float, float, Noise&) {
    Oscillator o;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        out[i] = o.sine(45 + 80 * decay(t, 0.03f)) * synth::strike(t, 0.002f, 0.18f);
    }
}

void tom(std::vector<float>& out, float hz, float, Noise& n) {
    Oscillator o;
    Biquad skin(Kind::LowPass, 600, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        out[i] = (o.sine(hz * (1 + 0.5f * decay(t, 0.05f))) + skin.process(n.white()) * 0.5f * decay(t, 0.03f)) *
                 synth::strike(t, 0.002f, 0.25f);
    }
}

void snare(std::vector<float>& out, float, float, Noise& n) {
    Oscillator o;
    Biquad rattle(Kind::BandPass, 2500, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        out[i] = rattle.process(n.white()) * 1.6f * decay(t, 0.07f) + o.sine(185) * 0.6f * decay(t, 0.04f);
    }
}

void hat(std::vector<float>& out, float, float, Noise& n) {
    Biquad air(Kind::HighPass, 7000, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) out[i] = air.process(n.white()) * decay(timeAt(i), 0.025f);
}

struct Chord {
    int root, third, fifth;
};

}  // namespace

void menuMusic(std::vector<float>& s) {
    // A minor, 80 beats a minute (0.75 s), 8 bars: Am F C G | Am F G E, a pad, an arpeggio and a bass.
    constexpr float beat = 0.75f, bar = 4 * beat;
    static constexpr Chord kBars[] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                      {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    Noise n(81);
    for (int b = 0; b < 8; ++b) {
        const Chord& c = kBars[b];
        const float at = bar * static_cast<float>(b);
        for (int note : {c.root, c.third, c.fifth}) place(s, at, pad, note, bar, 0.35f, n, 0.8f);
        place(s, at, bass, c.root - 12, bar * 0.9f, 0.6f, n, 0.2f);
        // Eighth notes up and back through the chord, an octave above.
        static constexpr int kShape[] = {0, 1, 2, 3, 2, 1, 2, 1};
        const int tones[] = {c.root + 12, c.third + 12, c.fifth + 12, c.root + 24};
        for (int e = 0; e < 8; ++e)
            place(s, at + beat * 0.5f * static_cast<float>(e), pluck, tones[kShape[e]], 0.3f, e == 0 ? 0.3f : 0.22f, n, 1.2f);
        place(s, at, tom, 45, 0.4f, 0.35f, n, 0.4f);
    }
    synth::echo(s, beat * 0.75f, 0.22f, 3, true);
}

void battleMusic(std::vector<float>& s) {
    // D minor, 120 beats a minute (0.5 s), 8 bars: Dm Dm Bb C | Dm Dm Bb A, driving drums, a running
    // bass and brass stabs.
    constexpr float beat = 0.5f, bar = 4 * beat;
    static constexpr Chord kBars[] = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                                      {50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52}};
    Noise n(82);
    for (int b = 0; b < 8; ++b) {
        const Chord& c = kBars[b];
        const float at = bar * static_cast<float>(b);
        // Drums: kick on 1 and 3 and the last eighth, snare on 2 and 4, hats on the eighths.
        for (float k : {0.0f, 2.0f, 3.5f}) place(s, at + k * beat, kick, 0, 0.3f, 0.9f, n, 0.2f);
        for (float k : {1.0f, 3.0f}) place(s, at + k * beat, snare, 0, 0.2f, 0.45f, n, 0.1f);
        for (int e = 0; e < 8; ++e) place(s, at + 0.5f * beat * static_cast<float>(e), hat, 0, 0.05f, e % 2 ? 0.12f : 0.2f, n, 0.05f);
        if (b == 7)
            for (int e = 0; e < 4; ++e) place(s, at + (2 + 0.5f * static_cast<float>(e)) * beat, tom, 62 - 4 * e, 0.3f, 0.5f, n, 0.2f);
        // Bass: root in eighths, a fifth on the offbeat of 4.
        for (int e = 0; e < 8; ++e) {
            const int note = (e == 7 ? c.fifth : c.root) - 24;
            place(s, at + 0.5f * beat * static_cast<float>(e), bass, note, 0.5f * beat * 0.8f, 0.55f, n, 0.1f);
        }
        // Stabs on 1 and on the "and" of 2.
        for (float k : {0.0f, 1.5f})
            for (int note : {c.root, c.third, c.fifth}) place(s, at + k * beat, stab, note, 0.22f, 0.22f, n, 0.3f);
    }
}

}  // namespace game::sounds
