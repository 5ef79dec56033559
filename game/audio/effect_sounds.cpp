// The one-shot sounds: shots, hits, deaths, the blast, the king, the camera, ambience, storm and skills.
#include <algorithm>
#include <cmath>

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

// A gun's report: a sharp click, a band of noise for the crack, a falling low thump for the body.
struct ShotShape {
    float crackHz, crackQ, crackFall;  // centre of the crack's band, its width, its fall in seconds
    // The thump's pitch slides from thumpFrom towards thumpTo in Hz. thumpFall is the fall of its
    // loudness; the pitch has its own fixed fall of 0.03 s in shot.
    float thumpFrom, thumpTo, thumpFall;
    float thumpGain;
    // A fixed seed per sound keeps its noise the same from one rendering to the next.
    uint32_t seed;
};

// Fills the whole buffer, whose size sets the sound's length. It assigns instead of adding, so it
// must run before other layers are put on top.
void shot(std::vector<float>& s, const ShotShape& g) {
    Noise n(g.seed);
    Biquad crack(Kind::BandPass, g.crackHz, g.crackQ);
    Biquad tail(Kind::LowPass, 1800, 0.7f);
    Oscillator body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        // One noise sample feeds click, crack and tail, so they are heard as one event. The tail
        // falls three times as slowly as the crack: 0.105 s against 0.035 s for shotStandart.
        const float w = n.white();
        const float click = t < 0.002f ? w : 0.0f;
        const float hz = g.thumpTo + (g.thumpFrom - g.thumpTo) * decay(t, 0.03f);
        s[i] = click + crack.process(w) * 3.0f * decay(t, g.crackFall) + tail.process(w) * 0.5f * decay(t, g.crackFall * 3) +
               body.sine(hz) * g.thumpGain * decay(t, g.thumpFall);
    }
}

// A hard little knock: noise through a narrow band, ringing a moment at `hz`.
void knock(std::vector<float>& s, size_t at, float hz, float gain, float fall, Noise& n) {
    Biquad ring(Kind::BandPass, hz, 9);
    // The inner min keeps the unsigned subtraction from wrapping: with 1000 frames and `at` 1200
    // it gives 1000 - 1000 = 0, and nothing is written. Six fall times are enough for the knock to
    // die away.
    const size_t len = std::min(s.size() - std::min(at, s.size()), synth::framesFor(fall * 6));
    for (size_t i = 0; i < len; ++i) {
        const float t = timeAt(i);
        // Noise drives the filter for the first 60 frames only; after that the narrow band rings
        // on by itself, which gives the knock its pitch.
        const float exc = i < 60 ? n.white() : 0.0f;
        s[at + i] += (ring.process(exc) * 6 + exc * 0.3f) * gain * decay(t, fall);
    }
}

// Inharmonic partials that ring like struck metal; higher partials die sooner.
void ring(std::vector<float>& s, size_t at, float baseHz, const float* ratios, int count, float fall, float gain) {
    for (int k = 0; k < count; ++k) {
        Oscillator o;
        // Partial 0 keeps the full fall and gain. Partial 4 falls 2.6 times as fast and starts at
        // a third of the gain, so the sound grows duller as it fades.
        const float seconds = fall / (1 + 0.4f * static_cast<float>(k));
        // The envelope is an exponential reached by one multiplication per sample, so std::exp
        // runs once per partial. The loop ends below 1e-4, where nothing audible is left.
        const float factor = std::exp(-1.0f / (seconds * synth::kRate));
        float env = gain / (1 + 0.5f * static_cast<float>(k));
        for (size_t i = at; i < s.size() && env > 1e-4f; ++i) {
            s[i] += o.sine(baseHz * ratios[k]) * env;
            env *= factor;
        }
    }
}

// A low boom: falling sine plus dark noise.
void boom(std::vector<float>& s, size_t at, float fromHz, float toHz, float fall, float gain, uint32_t seed) {
    Noise n(seed);
    Biquad dark(Kind::LowPass, 500, 0.8f);
    Oscillator o;
    for (size_t i = at; i < s.size(); ++i) {
        const float t = timeAt(i - at);
        const float hz = toHz + (fromHz - toHz) * decay(t, 0.08f);
        // The cutoff sinks from about 2800 Hz towards 200, so the noise starts bright and darkens.
        // It is set before each sample is processed, so the 500 Hz from the constructor is not
        // heard.
        dark.set(Kind::LowPass, 200 + 2600 * decay(t, 0.12f), 0.8f);
        s[i] += (o.sine(hz) * 0.9f + dark.process(n.white()) * 1.2f) * gain * synth::strike(t, 0.004f, fall);
    }
}

// One thunder clap: a crack, then a long rumble that comes and goes.
void thunder(std::vector<float>& s, size_t at, float gain, uint32_t seed) {
    Noise n(seed);
    Biquad crack(Kind::HighPass, 1200, 0.7f);
    Biquad rumble(Kind::LowPass, 180, 1.2f);
    Biquad rumble2(Kind::LowPass, 180, 1.2f);
    float wobble = 0;
    for (size_t i = at; i < s.size(); ++i) {
        const float t = timeAt(i - at);
        // Draws a new rumble loudness every 2205 frames, the first at frame 0, so the starting
        // value of 0 is not used. The crack does not depend on it.
        if ((i - at) % 2205 == 0) wobble = n.range(0.4f, 1.0f);
        const float w = n.white();
        // Two low-pass filters in a row cut the highs more steeply than one; the factor 5 makes up
        // for the loudness they take away.
        const float r = rumble2.process(rumble.process(w)) * 5;
        s[i] += (crack.process(w) * 0.8f * decay(t, 0.08f) + r * wobble * synth::strike(t, 0.05f, 1.1f)) * gain;
    }
}

}  // namespace

// The numbers follow ShotShape's field order: the crack's centre, Q and fall, then the thump's
// start, end, fall and gain, then the seed. Here a crack at 2600 Hz goes with a thump from 160
// down towards 55 Hz.
void shotStandart(std::vector<float>& s) { shot(s, {2600, 0.9f, 0.035f, 160, 55, 0.06f, 0.9f, 11}); }
void shotSeperate(std::vector<float>& s) { shot(s, {3400, 1.2f, 0.028f, 200, 80, 0.05f, 0.6f, 12}); }
void shotDoubleShot(std::vector<float>& s) {
    shot(s, {2200, 0.8f, 0.03f, 150, 50, 0.05f, 0.9f, 13});
    // A quick second snap in the same report.
    std::vector<float> again(s.size(), 0.0f);
    // Rendered into a buffer of its own, because shot would overwrite the first report in `s`.
    shot(again, {3000, 1.0f, 0.02f, 180, 70, 0.03f, 0.5f, 14});
    const size_t gap = synth::framesFor(0.045);
    // Starting at `gap` keeps i - gap from going below zero. The end of the second snap that would
    // pass the buffer is dropped.
    for (size_t i = gap; i < s.size(); ++i) s[i] += again[i - gap] * 0.6f;
}
void shotNukeArea(std::vector<float>& s) {
    shot(s, {900, 0.7f, 0.06f, 120, 38, 0.18f, 1.4f, 15});
    Oscillator o;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        // This tone climbs by 90 Hz in a tenth of a second while the thump under it falls.
        s[i] += o.sine(300 + 900 * t) * 0.25f * synth::strike(t, 0.05f, 0.15f);  // the charge leaving
    }
}

// Only adds to the buffer, so `s` has to arrive filled with zeros. The same holds for the other
// sounds here whose first layer is added with +=, or by knock, ring or boom.
void hitBone(std::vector<float>& s) {
    Noise n(21);
    // The three knocks share one noise source, so each gets different noise; they come at 0, 18
    // and 41 ms, each softer than the last.
    knock(s, 0, 1400, 1.0f, 0.012f, n);
    knock(s, synth::framesFor(0.018), 2300, 0.6f, 0.01f, n);
    knock(s, synth::framesFor(0.041), 1750, 0.35f, 0.01f, n);
}

void hitShield(std::vector<float>& s) {
    static constexpr float kPlate[] = {1.0f, 2.16f, 3.57f, 5.11f, 6.3f};
    Noise n(22);
    for (size_t i = 0; i < 400 && i < s.size(); ++i) s[i] += n.white() * (1 - static_cast<float>(i) / 400) * 0.8f;
    // ring takes a bare pointer, so the count must match the length of the ratio table, here 5.
    ring(s, 0, 620, kPlate, 5, 0.12f, 0.7f);
}

void hitGround(std::vector<float>& s) {
    Noise n(23);
    Biquad dull(Kind::LowPass, 420, 0.9f);
    Oscillator o;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        s[i] = dull.process(n.white()) * 2.5f * decay(t, 0.04f) + o.sine(90 - 30 * t) * 0.6f * decay(t, 0.05f);
    }
}

void shieldBreak(std::vector<float>& s) {
    static constexpr float kPlate[] = {1.0f, 1.73f, 2.41f, 3.9f};
    Noise n(24);
    Biquad bright(Kind::HighPass, 3000, 0.7f);
    // Shards: many short bright grains thinning out.
    for (int k = 0; k < 40; ++k) {
        // The power crowds the grains towards the start: a draw of 0.5 lands at about 0.14 s
        // instead of 0.25.
        const float when = 0.5f * std::pow(n.range(0, 1), 1.8f);
        const size_t at = synth::framesFor(when);
        // Stays positive: at the latest start, 0.5 s, it is 0.8 * (1 - 0.8) = 0.16.
        const float gain = 0.8f * (1 - when * 1.6f);
        const size_t len = synth::framesFor(n.range(0.01f, 0.04f));
        for (size_t i = 0; i < len && at + i < s.size(); ++i)
            s[at + i] += bright.process(n.white()) * gain * decay(timeAt(i), 0.008f);
    }
    ring(s, 0, 900, kPlate, 4, 0.25f, 0.5f);
    boom(s, 0, 140, 60, 0.12f, 0.5f, 25);
}

void skeletonDeath(std::vector<float>& s) {
    Noise n(26);
    // Bones falling: dense knocks first, sparser and softer as they settle.
    for (int k = 0; k < 16; ++k) {
        // As in shieldBreak, the power favours early times: a draw of 0.5 gives about 0.25 s. The
        // gain then goes from 0.9 for the first knocks down to 0.27 at 0.7 s.
        const float when = 0.7f * std::pow(n.range(0, 1), 1.5f);
        knock(s, synth::framesFor(when), n.range(900, 2600), 0.9f * (1 - when), n.range(0.006f, 0.015f), n);
    }
    boom(s, synth::framesFor(0.05), 120, 70, 0.08f, 0.35f, 27);
}

void areaBlast(std::vector<float>& s) {
    boom(s, 0, 110, 32, 0.45f, 1.0f, 28);
    Noise n(29);
    Biquad fizz(Kind::BandPass, 4000, 0.6f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        s[i] += fizz.process(n.white()) * 0.5f * synth::strike(t, 0.02f, 0.25f);
    }
}

void cameraWhoosh(std::vector<float>& s) {
    Noise n(31);
    Biquad band;
    const float total = timeAt(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float x = t / total;                        // 0..1 through the move
        const float swell = std::sin(synth::kPi * x);     // in and out
        // The centre rises from 300 Hz to 1800 in the middle of the move and falls back, together
        // with the loudness. Both follow the buffer's length, so a longer buffer gives a slower
        // sweep.
        band.set(Kind::BandPass, 300 + 1500 * swell * swell, 1.3f);
        s[i] = band.process(n.white()) * swell * swell;
    }
}

void kingFanfare(std::vector<float>& s) {
    // Brass: saws whose filter opens with each note's attack. C major: four climbing notes, then a chord.
    struct Note {
        // Start and length in seconds; the release runs on after the length.
        float at, length;
        int midi;
    };
    static constexpr Note kNotes[] = {{0.0f, 0.22f, 60}, {0.25f, 0.22f, 64}, {0.5f, 0.22f, 67}, {0.75f, 0.5f, 72},
                                      {1.3f, 1.7f, 72},  {1.3f, 1.7f, 67},   {1.3f, 1.7f, 64},  {1.3f, 1.7f, 48}};
    for (const Note& note : kNotes) {
        Oscillator a, b;
        Biquad tone;
        const float hz = synth::noteHz(note.midi);
        const size_t from = synth::framesFor(note.at);
        for (size_t i = from; i < s.size(); ++i) {
            const float t = timeAt(i - from);
            // Rises to 1 in 0.03 s, sinks to 0.75 by the note's end, and the release falls on from
            // 0.75, so there is no jump where the two meet.
            const float env = t < 0.03f ? t / 0.03f : (t < note.length ? 1.0f - 0.25f * t / note.length : 0.75f * decay(t - note.length, 0.12f));
            // The test on t is needed because the envelope is also 0 at the note's very first
            // sample.
            if (env < 1e-4f && t > note.length) break;
            tone.set(Kind::LowPass, 400 + 3200 * env, 0.9f);
            // The second saw is 0.4% sharp. On note 72, about 523 Hz, the two beat about twice a
            // second, which thickens the tone.
            s[i] += tone.process(a.saw(hz) + b.saw(hz * 1.004f)) * env * 0.5f;
        }
    }
    // A snare roll under the chord.
    Noise n(32);
    Biquad snare(Kind::BandPass, 2200, 0.8f);
    for (int k = 0; k < 18; ++k) {
        // Eighteen strokes 0.05 s apart run from 1.3 s, where the chord starts, to 2.2 s, and grow
        // from half to about full strength.
        const size_t at = synth::framesFor(1.3 + k * 0.05);
        for (size_t i = 0; i < synth::framesFor(0.05) && at + i < s.size(); ++i)
            s[at + i] += snare.process(n.white()) * 0.35f * (0.5f + 0.03f * static_cast<float>(k)) * decay(timeAt(i), 0.02f);
    }
}

void ambientWind(std::vector<float>& s) {
    Noise n(41);
    Biquad band, band2;
    const float total = timeAt(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        // Runs between 0.1 and 1, so the wind sinks but does not stop between gusts. It drives
        // loudness and filter centres together.
        const float gust = 0.55f + 0.45f * synth::sine(t * 0.23) * synth::sine(t * 0.11 + 0.3);
        // The gust changes slowly, so setting the filters every 64 frames is enough. Frame 0 is
        // included, which sets the two default-built filters before their first use.
        if (i % 64 == 0) {
            band.set(Kind::BandPass, 380 + 420 * gust, 2.5f);
            band2.set(Kind::BandPass, 900 + 600 * gust, 5.0f);
        }
        // The smallest of the three wins: 1.5 s of fading in, full level, and 2 s of fading out,
        // so the clip starts and ends silent.
        const float fade = std::min({1.0f, t / 1.5f, (total - t) / 2.0f});
        const float w = n.white();
        s[i] = (band.process(w) + band2.process(w) * 0.4f) * gust * fade;
    }
}

void ambientCrows(std::vector<float>& s) {
    Noise n(42);
    // Three caws: a rough, falling, nasal tone through a voice-like band.
    static constexpr float kCaws[] = {0.1f, 0.55f, 1.5f};
    for (int c = 0; c < 3; ++c) {
        Oscillator o;
        Biquad throat(Kind::BandPass, 1300, 3);
        Biquad nose(Kind::BandPass, 2600, 4);
        const size_t at = synth::framesFor(kCaws[c]);
        // The last caw is held longer and the middle one is softer, so the three do not sound like
        // copies.
        const float len = c == 2 ? 0.42f : 0.32f;
        const float gain = c == 1 ? 0.7f : 1.0f;
        for (size_t i = 0; i < synth::framesFor(len) && at + i < s.size(); ++i) {
            const float t = timeAt(i);
            const float hz = 520 - 140 * t / len + 25 * synth::sine(t * 31.0);
            // The product of a 0.03 s attack and a 0.08 s release; it reaches zero at `len`, where
            // the loop stops, so the cut makes no click.
            const float env = std::min(1.0f, t / 0.03f) * std::min(1.0f, (len - t) / 0.08f);
            const float x = o.square(hz) * 0.7f + n.white() * 0.25f;
            s[at + i] += (throat.process(x) + nose.process(x) * 0.5f) * env * gain;
        }
    }
    synth::echo(s, 0.23f, 0.25f, 3, false);  // far off, across the field
}

void ambientDrums(std::vector<float>& s) {
    // Distant war drums: low toms in a slow pattern, dulled and echoing.
    static constexpr float kHits[] = {0.2f, 0.95f, 1.7f, 1.95f, 2.45f, 3.2f, 3.95f, 4.2f, 4.45f};
    Noise n(43);
    for (size_t h = 0; h < std::size(kHits); ++h) {
        Oscillator o;
        Biquad skin(Kind::LowPass, 350, 0.8f);
        const size_t at = synth::framesFor(kHits[h]);
        // Every third hit is accented: those at 0.2, 1.95 and 3.95 s get 1.0, the others 0.6.
        const float gain = 0.6f + 0.4f * static_cast<float>(h % 3 == 0);
        for (size_t i = 0; i < synth::framesFor(0.7) && at + i < s.size(); ++i) {
            const float t = timeAt(i);
            const float hz = 58 + 30 * decay(t, 0.04f);
            s[at + i] += (o.sine(hz) + skin.process(n.white()) * 0.6f * decay(t, 0.03f)) * gain * synth::strike(t, 0.003f, 0.22f);
        }
    }
    synth::echo(s, 0.31f, 0.3f, 3, false);
    const float total = timeAt(s.size());
    // Comes after the echo, so that the repeats too are faded out over the last 0.8 s.
    for (size_t i = 0; i < s.size(); ++i) s[i] *= std::min(1.0f, (total - timeAt(i)) / 0.8f);
}

void runLostDirge(std::vector<float>& s) {
    // A slow fall in G minor on a soft organ over a low drone.
    static constexpr int kMelody[] = {67, 65, 63, 62, 55};
    for (int k = 0; k < 5; ++k) {
        const float at = 0.5f * static_cast<float>(k);
        // Notes start 0.5 s apart and are held for 0.48, so each release runs under the next note.
        // The last is held for 1.5 s.
        const float len = k == 4 ? 1.5f : 0.48f;
        const size_t from = synth::framesFor(at);
        Oscillator a, b, c;
        const float hz = synth::noteHz(kMelody[k]);
        for (size_t i = from; i < s.size(); ++i) {
            const float t = timeAt(i - from);
            const float env = std::min(1.0f, t / 0.04f) * (t < len ? 1.0f : decay(t - len, 0.25f));
            // Ends the note six fall times (6 * 0.25 s) after its release begins, when it has died
            // away.
            if (t > len + 1.5f) break;
            s[i] += (a.sine(hz) + 0.5f * b.sine(hz * 2) + 0.25f * c.triangle(hz * 3)) * env * 0.5f;
        }
    }
    Oscillator drone, drone2;
    const float total = timeAt(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float env = std::min({1.0f, t / 0.3f, (total - t) / 1.0f});
        // Notes 43 and 50 are a G and the D above it, an open fifth that fits the melody.
        s[i] += (drone.triangle(synth::noteHz(43)) + 0.5f * drone2.sine(synth::noteHz(50))) * 0.35f * env;
    }
}

void runLostBell(std::vector<float>& s) {
    // A funeral bell, struck twice: the partial ratios of a church bell.
    static constexpr float kBell[] = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.74f, 3.0f, 4.07f};
    // The first ratio, 0.5, puts a hum at 110 Hz under the 220 Hz strike. As partial 0 it gets
    // ring's longest fall, so it outlasts the others, and it is still sounding when the second
    // stroke comes at 1.8 s.
    ring(s, 0, 220, kBell, 8, 1.6f, 0.6f);
    ring(s, synth::framesFor(1.8), 220, kBell, 8, 1.4f, 0.5f);
    Noise n(44);
    for (size_t strikeAt : {size_t{0}, synth::framesFor(1.8)})
        for (size_t i = 0; i < 300 && strikeAt + i < s.size(); ++i) s[strikeAt + i] += n.white() * 0.3f * (1 - static_cast<float>(i) / 300);
}

void storm(std::vector<float>& s) {
    Noise n(51);
    Biquad rain(Kind::HighPass, 2500, 0.7f);
    Biquad rain2(Kind::LowPass, 7000, 0.7f);
    Biquad gust(Kind::BandPass, 500, 1.5f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float w = n.white();
        const float fadeIn = std::min(1.0f, t / 0.6f);
        // Assigns the bed of rain and wind, so the claps below have to be added afterwards. The
        // gust draws its own noise, so wind and rain do not move together.
        s[i] = rain2.process(rain.process(w)) * 0.35f * fadeIn + gust.process(n.white()) * 0.5f * (0.6f + 0.4f * synth::sine(t * 0.3)) * fadeIn;
    }
    // The claps are not under the bed's fade-in, so the first one strikes while the rain is still
    // rising. Later ones are weaker, as if moving off, and have their own seeds so that they
    // differ.
    thunder(s, synth::framesFor(0.15), 1.0f, 52);
    thunder(s, synth::framesFor(3.6), 0.8f, 53);
    thunder(s, synth::framesFor(6.8), 0.6f, 54);
}

void meteor(std::vector<float>& s) {
    // A falling whistle, then the strike.
    Oscillator o;
    Noise n(61);
    Biquad air(Kind::BandPass, 1500, 2);
    const float fall = 1.0f;
    for (size_t i = 0; i < synth::framesFor(fall) && i < s.size(); ++i) {
        const float t = timeAt(i);
        // Falls by equal ratios in equal times, which the ear hears as a steady slide: 1900 Hz at
        // the start, about 736 halfway and 285 at the end.
        const float hz = 1900 * std::pow(0.15f, t / fall);
        air.set(Kind::BandPass, hz, 2);
        // Squared, so the whistle is at a quarter of its strength halfway and loudest just as the
        // strike comes.
        const float env = (t / fall) * (t / fall);
        s[i] += (o.sine(hz) * 0.3f + air.process(n.white()) * 0.8f) * env;
    }
    // Uses the same `fall` as the whistle, so the strike stays on its end if the time is changed.
    boom(s, synth::framesFor(fall), 90, 30, 0.3f, 1.0f, 62);
}

void slowTime(std::vector<float>& s) {
    // A chord that swells while it bends down, ending on a deep pulse: time itself thickening.
    static constexpr int kChord[] = {57, 64, 69, 72};
    const float total = timeAt(s.size());
    for (int k = 0; k < 4; ++k) {
        Oscillator o, p;
        const float hz = synth::noteHz(kChord[k]);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = timeAt(i);
            // The pitch bends ever faster: down 4.5% halfway through and 18% at the end.
            const float bend = 1 - 0.18f * (t / total) * (t / total);
            // Swells to full strength at three quarters of the length, then holds until the last
            // 0.25 s fade it out.
            const float env = std::pow(std::min(1.0f, t / (total * 0.75f)), 2.0f) * std::min(1.0f, (total - t) / 0.25f);
            s[i] += (o.sine(hz * bend) + 0.3f * p.triangle(hz * bend * 1.003f)) * env * 0.3f;
        }
    }
    // Placed where the swell reaches its full strength, so the pulse lands on the chord's peak.
    boom(s, synth::framesFor(total * 0.75f), 70, 40, 0.25f, 0.6f, 63);
}

void click(std::vector<float>& s) {
    Oscillator o;
    Noise n(71);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        // The pitch would take 0.07 s to drop from 1800 to 1200 Hz, but the tone dies away much
        // sooner, so little of the slide is heard. The noise is a shorter tick at the front.
        s[i] = o.sine(1800 - 600 * t / 0.07f) * decay(t, 0.012f) + n.white() * 0.2f * decay(t, 0.002f);
    }
}

}  // namespace game::sounds
