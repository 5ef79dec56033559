// The null device and sources on it: playback time follows the frames, clips end on time, and a
// recording holds what was mixed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Connects a world to a NullAudioBackend running at 1000 frames a second, so sound advances only
// when the test steps frames. source() builds a speaker whose clip is a constant level of the
// given length, at the device's own rate. Tests then compare the source's isPlaying with the
// mixer's voice count, or read back the recorded file.
class NullDeviceTest : public testing_support::WorldTest {
protected:
    NullDeviceTest() { world.setAudioBackend(&device); }
    // The device goes before the world's sources do.
    ~NullDeviceTest() override { world.setAudioBackend(nullptr); }
    AudioSource* source(float seconds, float value = 0.5f) {
        auto* s = world.createObject("Speaker")->addComponent<AudioSource>();
        s->clip = std::make_shared<const AudioClip>(
            "tone", 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), value));
        return s;
    }
    engine::NullAudioBackend device{1000};
};

TEST_F(NullDeviceTest, SourcePlaysForItsClipLengthAndItsVoiceEnds) {
    AudioSource* s = source(0.5f);
    frames(1, 0.1f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // Four frames cover 0.4 s of the 0.5 s clip; the fifth, below, reaches its end.
    frames(4, 0.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(device.mixer().activeVoices(), 1u);
    frames(1, 0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device.mixer().activeVoices(), 0u);
}

TEST_F(NullDeviceTest, PlaybackKeepsRealTimeWhenTheGameIsSlowed) {
    AudioSource* s = source(1.0f);
    frames(1);
    s->play();
    world.timeState().timeScale = 0.25f;
    // A default frame is 1/60 s, so 59 frames are 0.983 s and 61 are just past the clip's 1 s. In
    // scaled time 61 frames would be only about 0.25 s, and the source would still be playing.
    frames(59);
    EXPECT_TRUE(s->isPlaying());
    frames(2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullDeviceTest, DisabledSourceDoesNotPlayAndDisablingStopsIt) {
    AudioSource* s = source(1.0f);
    frames(1);
    s->setEnabled(false);
    // A play request on a disabled source is dropped, not kept for later: after enabling it the
    // test has to call play again.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    frames(1);
    EXPECT_EQ(device.mixer().activeVoices(), 0u);
    s->setEnabled(true);
    s->play();
    frames(1);
    EXPECT_EQ(device.mixer().activeVoices(), 1u);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    frames(1);
    EXPECT_EQ(device.mixer().activeVoices(), 0u);
}

TEST_F(NullDeviceTest, PlayOnAwakeSourceStartsAgainWhenReEnabled) {
    AudioSource* s = source(5.0f);
    s->loop = true;
    s->playOnAwake = true;
    frames(1);
    EXPECT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Enabling alone restarts it, with no call to play and no frame in between.
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(NullDeviceTest, RecordingHoldsTheMixedSoundAtItsTime) {
    const std::string path = ::testing::TempDir() + "null_device_test.wav";
    std::string error;
    ASSERT_TRUE(device.record(path, &error)) << error;
    frames(5, 0.1f);  // 0.5 s of silence
    AudioSource* s = source(0.2f, 0.5f);
    s->play();
    frames(5, 0.1f);
    ASSERT_TRUE(device.stopRecording());

    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Removed before the assertions, so a failing one leaves no file behind.
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), 44u + 1000u * 2 * 2);  // 1 s of stereo 16-bit at 1 kHz
    // Skips the 44-byte header, then 4 bytes per frame, and joins the first channel's two bytes
    // low byte first: 0x00 0x40 gives 0x4000 = 16384.
    auto sampleAt = [&](size_t frame) {
        const size_t i = 44 + frame * 4;
        return static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
    };
    EXPECT_EQ(sampleAt(400), 0);
    // The tone lasts from frame 500 to 700, so 400 lies before it, 550 inside and 800 after. A
    // level of 0.5 is 0.5 x 32768 = 16384 in 16 bits.
    EXPECT_NEAR(sampleAt(550), 16384, 40);
    EXPECT_EQ(sampleAt(800), 0);
}

TEST_F(NullDeviceTest, RecordingToAnUnwritablePathSaysWhy) {
    std::string error;
    EXPECT_FALSE(device.record("/nonexistent-folder/x.wav", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos) << error;
    EXPECT_FALSE(device.recording());
}

}  // namespace
