// The mixer: voices sum, volume scales, clips end and free their voice, loops wrap, the limiter holds
// every sample under full scale, and stops fade instead of clicking.
#include "engine/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::Mixer;
using engine::VoiceParams;

// Plays synthetic clips through a Mixer and checks the samples it produces. Output is interleaved
// stereo, so frame i sits at out[2 * i] and out[2 * i + 1]. Calls to play and stop take effect as
// render or advance moves time on, and activeVoices then tells which voices are still held. Most
// tests run clip and mixer at the same rate, so a clip's frame numbers can be compared directly
// with output frames.
constexpr int kRate = 1000;  // small rate: one output frame per clip frame, easy numbers

AudioClipRef constant(float value, size_t frames) {
    return std::make_shared<const AudioClip>("c", kRate, std::vector<float>(frames, value));
}

VoiceParams at(float volume, bool loop = false) {
    VoiceParams p;
    p.volume = volume;
    p.loop = loop;
    return p;
}

// The buffer starts at -9, a value no mix may produce, so a sample that render failed to write
// stands out.
std::vector<float> render(Mixer& m, size_t frames) {
    std::vector<float> out(frames * 2, -9.0f);
    m.render(out.data(), frames);
    return out;
}

TEST(Mixer, TwoVoicesSumAndVolumeScales) {
    // The third case shows that a volume may exceed 1 and that opposite signs cancel: 0.4 x 0.5 +
    // -0.1 x 2 = 0.
    struct Case {
        float a, volA, b, volB, expected;
    } cases[] = {
        {0.2f, 1.0f, 0.3f, 1.0f, 0.5f},
        {0.4f, 0.5f, 0.0f, 1.0f, 0.2f},
        {0.4f, 0.5f, -0.1f, 2.0f, 0.0f},
        {0.6f, 0.0f, 0.1f, 1.0f, 0.1f},
    };
    for (const Case& c : cases) {
        Mixer m(kRate);
        m.play(constant(c.a, 100), at(c.volA));
        m.play(constant(c.b, 100), at(c.volB));
        auto out = render(m, 10);
        for (float s : out) EXPECT_NEAR(s, c.expected, 1e-5f) << c.a << " x " << c.volA << " + " << c.b << " x " << c.volB;
    }
}

TEST(Mixer, ClipEndFreesItsVoiceAndLeavesSilence) {
    Mixer m(kRate);
    m.play(constant(0.5f, 30), at(1));
    auto out = render(m, 50);
    // A clip of 30 frames fills frames 0 to 29, so 29 is the last to sound and 30 the first silent
    // one.
    EXPECT_NEAR(out[2 * 29], 0.5f, 1e-5f);
    EXPECT_EQ(out[2 * 30], 0.0f);
    EXPECT_EQ(out[2 * 49 + 1], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, LoopingVoiceWrapsAndKeepsPlaying) {
    Mixer m(kRate);
    std::vector<float> ramp{0.0f, 0.1f, 0.2f, 0.3f};
    m.play(std::make_shared<const AudioClip>("ramp", kRate, ramp), at(1, true));
    auto out = render(m, 10);
    for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(out[2 * i], ramp[i % 4], 1e-5f) << i;
    EXPECT_EQ(m.activeVoices(), 1u);
}

TEST(Mixer, PitchTwoPlaysTwiceAsFastAndEndsInHalfTheTime) {
    Mixer m(kRate);
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 200.0f;
    VoiceParams p = at(1);
    p.pitch = 2;
    m.play(std::make_shared<const AudioClip>("ramp", kRate, ramp), p);
    auto out = render(m, 60);
    // At pitch 2, output frame 10 reads clip frame 20, which is 20 / 200 = 0.1. The 100 clip
    // frames are used up after 50 output frames, so frame 55 is silent.
    EXPECT_NEAR(out[2 * 10], ramp[20], 1e-5f);
    EXPECT_EQ(out[2 * 55], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, ManyLoudVoicesNeverReachFullScale) {
    Mixer m(44100);
    std::vector<float> square(4410);
    // The sign flips every 50 frames.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 1.0f : -1.0f;
    auto clip = std::make_shared<const AudioClip>("square", 44100, square);
    // Volumes cycle through 1, 2 and 3, giving 22, 21 and 21 voices. They all play in step, so the
    // unlimited sum would be 22 + 42 + 63 = 127 times full scale.
    for (int i = 0; i < 64; ++i) m.play(clip, at(1.0f + static_cast<float>(i % 3)));
    auto out = render(m, 4410);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, Mixer::kCeiling);
    EXPECT_GT(peak, 0.9f);  // limited, not muted
}

TEST(Mixer, QuietMixPassesTheLimiterUntouched) {
    Mixer m(kRate);
    m.play(constant(0.3f, 100), at(1));
    auto out = render(m, 100);
    for (float s : out) EXPECT_NEAR(s, 0.3f, 1e-6f);
}

TEST(Mixer, StopFadesOutWithinAFewMillisecondsWithoutAJump) {
    Mixer m(44100);
    const engine::VoiceId v = m.play(constant(0.5f, 44100), at(1));
    // Brings the voice to its steady level first, so the drop measured below comes from the stop
    // alone.
    render(m, 100);
    m.stop(v);
    auto out = render(m, 441);  // 10 ms
    EXPECT_LT(out[0], 0.5f);
    EXPECT_GT(out[0], 0.45f);  // no step to silence
    EXPECT_EQ(out[2 * 440], 0.0f);
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, AdvanceMovesVoicesOnWithoutMakingSamples) {
    Mixer m(kRate);
    bool made = false;
    // This clip is given a length and a function that fills in its samples on demand; `made`
    // records whether anything asked for them.
    auto lazy = std::make_shared<const AudioClip>("lazy", kRate, 500, [&made](std::vector<float>& s) {
        made = true;
        std::fill(s.begin(), s.end(), 0.1f);
    });
    m.play(lazy, at(1));
    // The clip has 500 frames, so it is still alive after 499 and ends exactly with the next one.
    m.advance(499);
    EXPECT_EQ(m.activeVoices(), 1u);
    m.advance(1);
    EXPECT_EQ(m.activeVoices(), 0u);
    EXPECT_FALSE(made);
}

TEST(Mixer, CommandsPostedFromAnotherThreadArriveWithALaterBlock) {
    Mixer m(kRate);
    std::vector<float> out(2 * 64);
    std::thread game([&] {
        for (int i = 0; i < 200; ++i) m.stop(m.play(constant(0.1f, 1000), at(1)));
    });
    for (int i = 0; i < 200; ++i) m.render(out.data(), 64);
    game.join();
    // After the join no more commands can be posted. These 20 blocks, 1280 frames, give the last
    // ones time to be picked up and their voices time to end.
    for (int i = 0; i < 20; ++i) m.render(out.data(), 64);
    EXPECT_EQ(m.activeVoices(), 0u);
}

}  // namespace
