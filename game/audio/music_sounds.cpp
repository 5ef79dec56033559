// The two musics, each a loop of whole bars: every note is rendered with its tail and added around the
// loop's end, so the last bar rings into the first and the loop joins without a click.
#include <cmath>
#include <map>
#include <tuple>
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

// Renders each distinct note once (its tail included) and adds it into the loop wherever it sounds;
// a repeated note is the same recording played again, which is how the music stays quick to make.
class Score {
public:
    explicit Score(std::vector<float>& loop, uint32_t seed) : loop_(loop), noise_(seed) {}
    void place(float at, Voice voice, int midi, float seconds, float gain, float tail = 0.6f) {
        const Key key{voice, midi, seconds, tail};
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            std::vector<float> note(synth::framesFor(seconds + tail), 0.0f);
            voice(note, synth::noteHz(midi), seconds, noise_);
            it = notes_.emplace(key, std::move(note)).first;
        }
        synth::addWrapped(loop_, synth::framesFor(at), it->second, gain);
    }

private:
    using Key = std::tuple<Voice, int, float, float>;
    std::vector<float>& loop_;
    Noise noise_;
    std::map<Key, std::vector<float>> notes_;
};

// A harp-like pluck: harmonics that die faster the higher they are.
void pluck(std::vector<float>& out, float hz, float, Noise&) {
    constexpr int kHarmonics = 4;
    Oscillator osc[kHarmonics];
    float env[kHarmonics], fall[kHarmonics];
    for (int k = 0; k < kHarmonics; ++k) {
        env[k] = 1.0f / static_cast<float>(k + 1);
        fall[k] = std::exp(-static_cast<float>(k + 1) / (0.9f * synth::kRate));  // 1/e after 0.9/(k+1) s
    }
    const size_t attack = synth::framesFor(0.002);
    for (size_t i = 0; i < out.size(); ++i) {
        float v = 0;
        for (int k = 0; k < kHarmonics; ++k) {
            v += osc[k].sine(hz * static_cast<float>(k + 1)) * env[k];
            env[k] *= fall[k];
        }
        out[i] = i < attack ? v * static_cast<float>(i) / static_cast<float>(attack) : v;
    }
}

// A soft string pad: three detuned saws, dark, slow in and out.
void pad(std::vector<float>& out, float hz, float seconds, Noise&) {
    Oscillator a, b;
    Biquad tone(Kind::LowPass, 900, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeAt(i);
        const float env = std::min(1.0f, t / 0.6f) * (t < seconds ? 1.0f : decay(t - seconds, 0.2f));
        out[i] = tone.process(a.saw(hz * 1.004f) + b.saw(hz * 0.996f)) * env / 2;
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
    Score score(s, 81);
    for (int b = 0; b < 8; ++b) {
        const Chord& c = kBars[b];
        const float at = bar * static_cast<float>(b);
        for (int note : {c.root, c.third, c.fifth}) score.place(at, pad, note, bar, 0.35f, 0.8f);
        score.place(at, bass, c.root - 12, bar * 0.9f, 0.6f, 0.2f);
        // Eighth notes up and back through the chord, an octave above.
        static constexpr int kShape[] = {0, 1, 2, 3, 2, 1, 2, 1};
        const int tones[] = {c.root + 12, c.third + 12, c.fifth + 12, c.root + 24};
        for (int e = 0; e < 8; ++e)
            score.place(at + beat * 0.5f * static_cast<float>(e), pluck, tones[kShape[e]], 0.3f, e == 0 ? 0.3f : 0.22f, 0.9f);
        score.place(at, tom, 45, 0.4f, 0.35f, 0.4f);
    }
    synth::echo(s, beat * 0.75f, 0.22f, 3, true);
}

void battleMusic(std::vector<float>& s) {
    // D minor, 120 beats a minute (0.5 s), 8 bars: Dm Dm Bb C | Dm Dm Bb A, driving drums, a running
    // bass and brass stabs.
    constexpr float beat = 0.5f, bar = 4 * beat;
    static constexpr Chord kBars[] = {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                                      {50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {45, 49, 52}};
    Score score(s, 82);
    for (int b = 0; b < 8; ++b) {
        const Chord& c = kBars[b];
        const float at = bar * static_cast<float>(b);
        // Drums: kick on 1 and 3 and the last eighth, snare on 2 and 4, hats on the eighths.
        for (float k : {0.0f, 2.0f, 3.5f}) score.place(at + k * beat, kick, 0, 0.3f, 0.9f, 0.2f);
        for (float k : {1.0f, 3.0f}) score.place(at + k * beat, snare, 0, 0.2f, 0.45f, 0.1f);
        for (int e = 0; e < 8; ++e) score.place(at + 0.5f * beat * static_cast<float>(e), hat, 0, 0.05f, e % 2 ? 0.12f : 0.2f, 0.05f);
        if (b == 7)
            for (int e = 0; e < 4; ++e) score.place(at + (2 + 0.5f * static_cast<float>(e)) * beat, tom, 62 - 4 * e, 0.3f, 0.5f, 0.2f);
        // Bass: root in eighths, a fifth on the offbeat of 4.
        for (int e = 0; e < 8; ++e) {
            const int note = (e == 7 ? c.fifth : c.root) - 24;
            score.place(at + 0.5f * beat * static_cast<float>(e), bass, note, 0.5f * beat * 0.8f, 0.55f, 0.1f);
        }
        // Stabs on 1 and on the "and" of 2.
        for (float k : {0.0f, 1.5f})
            for (int note : {c.root, c.third, c.fifth}) score.place(at + k * beat, stab, note, 0.22f, 0.22f, 0.3f);
    }
}

}  // namespace game::sounds
