// The video files: a clip made here is read back with its length, frames and pixels; damaged and
// missing files end the player at once; the player ends at the file's own length.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/app/asset_root.hpp"
#include "engine/app/log.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/pixel_image.hpp"
#include "engine/render/png_file.hpp"
#include "engine/video/video.hpp"
#include "engine/video/video_file.hpp"
#include "engine/video/webm_length.hpp"
#include "tests/engine/app/temp_dir.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Encodes short WebM clips, decodes them again and plays them through VideoPlayer in a simulated
// world. Each generated picture has a known colour, so a decoded frame can be matched to its place
// in the clip. makeClip() writes all twelve at 10 per second, which makes 1.2 s, while the scene's
// VideoClip claims 5 s; the player must follow the file. The fixtures set a FileVideoBackend on
// the world, one of them with decoding turned off, where a poster picture takes the place of the
// frames.
constexpr int kW = 64, kH = 48, kFps = 10, kFrames = 12;

// Frame i: red for the first, blue for the last, grey ramps between.
engine::PixelImage picture(int i) {
    engine::PixelImage p(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* px = p.at(x, y);
            if (i == 0) {
                px[0] = 230, px[1] = 20, px[2] = 20;
            } else if (i == kFrames - 1) {
                px[0] = 20, px[1] = 20, px[2] = 230;
            } else {
                // The ramp runs from 55 for frame 1 to 190 for frame 10, so it stays within a byte
                // and neighbours differ by 15.
                px[0] = px[1] = px[2] = static_cast<uint8_t>(40 + 15 * i);
            }
            px[3] = 255;
        }
    return p;
}

// Returns a path, so it cannot use the ASSERT macros, which need a void function. After a failure
// the caller still gets the path, and the recorded expectation marks the test as failed.
std::string makeClip(const engine::test_support::TempDir& dir) {
    const std::string path = dir / "clip.webm";
    std::string error;
    auto enc = engine::VideoEncoder::create(path, kW, kH, kFps, &error);
    EXPECT_TRUE(enc) << error;
    if (!enc) return path;
    for (int i = 0; i < kFrames; ++i) EXPECT_TRUE(enc->add(picture(i), &error)) << error;
    // Completes the file; callers open it only after this.
    EXPECT_TRUE(enc->finish(&error)) << error;
    return path;
}

// Samples the centre pixel only. The tolerance of 24 leaves room for colour shifts from encoding,
// yet is far below the 210 that separates the red first frame from the blue last one.
void expectNear(const engine::PixelImage& p, int r, int g, int b) {
    const uint8_t* c = p.at(kW / 2, kH / 2);
    EXPECT_NEAR(c[0], r, 24);
    EXPECT_NEAR(c[1], g, 24);
    EXPECT_NEAR(c[2], b, 24);
}

TEST(VideoFile, AClipMadeHereReadsBackWithItsLengthFramesAndPixels) {
    engine::test_support::TempDir dir;
    const std::string path = makeClip(dir);
    std::string error;
    auto dec = engine::VideoDecoder::open(path, &error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->info().width, kW);
    EXPECT_EQ(dec->info().height, kH);
    // Twelve frames at 10 per second are 1.2 s.
    EXPECT_NEAR(dec->info().length, static_cast<double>(kFrames) / kFps, 1e-3);

    const engine::DecodedFrame* first = dec->frameAt(0, 2000);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->time, 0, 1e-6);
    expectNear(first->picture, 230, 20, 20);

    // Stepping through the clip's times hands out every frame once, in order.
    int frames = 1;
    uint64_t serial = dec->frameSerial();
    double lastTime = 0;
    for (int i = 1; i < kFrames; ++i) {
        const engine::DecodedFrame* f = dec->frameAt(static_cast<double>(i) / kFps, 2000);
        ASSERT_TRUE(f);
        // The serial changes when a new picture is handed out. If a step repeated the previous
        // picture, the count would end below 12.
        if (dec->frameSerial() != serial) {
            ++frames;
            serial = dec->frameSerial();
            EXPECT_GT(f->time, lastTime);
            lastTime = f->time;
        }
    }
    EXPECT_EQ(frames, kFrames);
    // A time far past the end yields the last picture, and only after this is the decoder asked
    // whether it has finished.
    expectNear(dec->frameAt(10.0, 2000)->picture, 20, 20, 230);
    EXPECT_TRUE(dec->finished());
}

TEST(VideoFile, ASoundTrackReadsBackAtTheMixersRate) {
    engine::test_support::TempDir dir;
    const std::string path = dir / "sound.webm";
    std::string error;
    // The last argument gives the clip a sound track at 44100 samples per second.
    auto enc = engine::VideoEncoder::create(path, kW, kH, kFps, &error, 44100);
    ASSERT_TRUE(enc) << error;
    // One second: a 440 Hz tone for the first half, silence after.
    std::vector<float> tone(44100, 0.0f);
    for (size_t i = 0; i < 22050; ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 44100);
    ASSERT_TRUE(enc->addAudio(tone, &error)) << error;
    // Ten pictures at 10 per second match the one second of sound.
    for (int i = 0; i < kFps; ++i) ASSERT_TRUE(enc->add(picture(i), &error)) << error;
    ASSERT_TRUE(enc->finish(&error)) << error;

    auto dec = engine::VideoDecoder::open(path, &error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->info().audioRate, 44100);
    const std::vector<float>& track = dec->audioTrack();
    // Allows 0.05 s, about 2200 samples, of difference in length after the round trip.
    EXPECT_NEAR(static_cast<double>(track.size()) / 44100, 1.0, 0.05);
    // Root mean square of a sample range. The sum stops at the end of the track but is divided by
    // the full range, so missing samples count as silence.
    auto rms = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to && i < track.size(); ++i) sum += track[i] * track[i];
        return std::sqrt(sum / static_cast<double>(to - from));
    };
    // A sine with a peak of 0.5 has an RMS of about 0.354. The range covers 0.1 s to 0.4 s of a
    // tone that ends at 0.5 s.
    EXPECT_NEAR(rms(4410, 17640), 0.5 / std::sqrt(2.0), 0.05);  // the tone, away from its edges
    // These samples lie between about 0.68 s and 0.91 s, well after the tone.
    EXPECT_LT(rms(30000, 40000), 0.02);                          // the silence
}

TEST(VideoFile, DamagedAndMissingFilesAreRefusedWithTheirName) {
    engine::test_support::TempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the decoder opens it.
    std::ofstream(dir / "damaged.webm") << std::string(4096, '\x1a') << "not a video";
    for (const std::string& path : {dir / "damaged.webm", dir / "missing.webm"}) {
        std::string error;
        EXPECT_FALSE(engine::VideoDecoder::open(path, &error));
        // The message must contain the full path, for the unreadable file and the absent one
        // alike.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(VideoFile, TheEncoderRefusesOddSizes) {
    engine::test_support::TempDir dir;
    std::string error;
    // Only the width is odd, so one odd side is enough for a refusal.
    EXPECT_FALSE(engine::VideoEncoder::create(dir / "odd.webm", 63, 48, kFps, &error));
    EXPECT_NE(error.find("even"), std::string::npos) << error;
}

class VideoPlayerOnFiles : public testing_support::WorldTest {
protected:
    VideoPlayerOnFiles() { world.setVideoBackend(&backend); }
    // Plays `path` (clip length 5 s as written in the scene) and counts frames until the end event.
    int framesUntilEnd(const std::string& path, int& ends) {
        engine::GameObject* cam = world.createObject("Cam");
        auto* player = cam->addComponent<engine::VideoPlayer>();
        player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"Clip", 5.0f, path});
        // Play starts by the explicit call below, after the listener is attached, so an end
        // reported at once is still counted.
        player->playOnAwake = false;
        player->loopPointReached.addListener([&ends](engine::VideoPlayer&) { ++ends; });
        player->play();
        int n = 0;
        // The cap of 600 frames, 60 s of play, turns a player that never ends into a failed test
        // instead of a hang.
        while (n < 600 && ends == 0) {
            frames(1, 0.1f);
            ++n;
        }
        frames(5, 0.1f);  // and never again
        // Leaves out the five extra frames, so n times 0.1 s is the time to the first end event.
        return n;
    }
    engine::FileVideoBackend backend;
};

TEST_F(VideoPlayerOnFiles, EndsAtTheFilesOwnLengthOnce) {
    engine::test_support::TempDir dir;
    const std::string path = makeClip(dir);
    int ends = 0;
    const int n = framesUntilEnd(path, ends);
    EXPECT_EQ(ends, 1);
    // Passes for 11 to 13 frames of 0.1 s around the expected 1.2 s.
    EXPECT_NEAR(n * 0.1, static_cast<double>(kFrames) / kFps, 0.15);  // not the 5 s the scene wrote
}

TEST_F(VideoPlayerOnFiles, TheSoundTrackPlaysWithThePictureAndStopsWithIt) {
    engine::test_support::TempDir dir;
    const std::string path = dir / "with-sound.webm";
    std::string error;
    auto enc = engine::VideoEncoder::create(path, kW, kH, kFps, &error, 44100);
    ASSERT_TRUE(enc) << error;
    // Two seconds of constant signal, longer than the picture, so the sound cannot run out before
    // the checks below.
    ASSERT_TRUE(enc->addAudio(std::vector<float>(44100 * 2, 0.25f), &error)) << error;
    for (int i = 0; i < kFps; ++i) ASSERT_TRUE(enc->add(picture(i), &error)) << error;  // one second of picture
    ASSERT_TRUE(enc->finish(&error)) << error;
    engine::NullAudioBackend audio;
    world.setAudioBackend(&audio);
    engine::GameObject* cam = world.createObject("Cam");
    auto* player = cam->addComponent<engine::VideoPlayer>();
    player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"Clip", 1.0f, path});
    player->playOnAwake = false;
    player->play();
    frames(2, 0.1f);
    // The test adds no AudioSource, so the player must have put one on its own object.
    auto* source = cam->getComponent<engine::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying());
    player->stop();
    frames(1, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    // The backend is a local of this test while the world belongs to the fixture and lives on, so
    // the pointer is cleared before it dangles.
    world.setAudioBackend(nullptr);
}

TEST_F(VideoPlayerOnFiles, AMissingFileEndsAtOnce) {
    engine::test_support::TempDir dir;
    int ends = 0;
    // The loop tests ends before running a frame, so 0 means that play() itself raised the event
    // and 1 that the first frame did.
    EXPECT_LE(framesUntilEnd(dir / "nothing-here.webm", ends), 1);
    EXPECT_EQ(ends, 1);
}

// Where nothing decodes (the browser), the clip lasts its file's stated length and shows its poster.
class VideoPlayerWithoutDecoding : public testing_support::WorldTest {
protected:
    VideoPlayerWithoutDecoding() { world.setVideoBackend(&backend); }
    // The clip claims 5 s here too, so a length() that agrees with the file shows that the claim
    // was overridden.
    engine::VideoPlayer* play(const std::string& path) {
        auto* player = world.createObject("Cam")->addComponent<engine::VideoPlayer>();
        player->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"Clip", 5.0f, path});
        player->playOnAwake = false;
        player->play();
        return player;
    }
    engine::FileVideoBackend backend{false};
};

TEST_F(VideoPlayerWithoutDecoding, TheIntroShowsItsPosterForItsFilesLength) {
    const std::string intro = engine::assetPath("video/intro.webm").string();
    EXPECT_EQ(engine::posterPathFor(intro), engine::assetPath("video/intro.poster.png").string());
    engine::VideoPlayer* player = play(intro);
    // If the file states no readable length, -1 stands in and the comparison fails instead of
    // reading an empty optional.
    EXPECT_DOUBLE_EQ(player->length(), engine::webmLength(intro).value_or(-1));
    uint64_t serial = 0, again = 0;
    const engine::DecodedFrame* f = backend.currentFrame(*player, serial);
    ASSERT_TRUE(f);
    std::string error;
    auto poster = engine::readPng(engine::posterPathFor(intro), &error);
    ASSERT_TRUE(poster) << error;
    EXPECT_EQ(f->picture.width, poster->width);
    EXPECT_EQ(f->picture.height, poster->height);
    EXPECT_TRUE(f->picture.rgba == poster->rgba);
    frames(3, 0.5f);
    // After 1.5 s of play the backend still returns the very same frame object, not an equal copy.
    EXPECT_EQ(backend.currentFrame(*player, again), f);
    EXPECT_EQ(again, serial);  // the same picture: the renderer uploads it once
    player->stop();
    // Once the player has stopped, the poster is no longer offered either.
    EXPECT_FALSE(backend.currentFrame(*player, serial));
}

TEST_F(VideoPlayerWithoutDecoding, NoPosterOrABrokenOneShowsNothingAndKeepsTheLength) {
    engine::test_support::TempDir dir;
    const std::string clip = dir / "clip.webm";
    // Copies the clip without its poster, so the length can still be read while the picture lookup
    // finds nothing.
    std::filesystem::copy_file(engine::assetPath("video/intro.webm"), clip);
    {
        SCOPED_TRACE("no poster");
        engine::VideoPlayer* player = play(clip);
        uint64_t serial = 0;
        EXPECT_FALSE(backend.currentFrame(*player, serial));
        EXPECT_DOUBLE_EQ(player->length(), engine::webmLength(clip).value_or(-1));
    }
    {
        SCOPED_TRACE("a poster that is not a picture");
        // Uses the name that posterPathFor derives from clip.webm, so the second player finds this
        // file and fails to read it as a picture.
        std::ofstream(dir / "clip.poster.png") << "not a picture";
        engine::log::setEcho(false);
        uint64_t cursor = engine::log::endCursor();
        engine::VideoPlayer* player = play(clip);
        engine::log::setEcho(true);
        uint64_t serial = 0;
        EXPECT_FALSE(backend.currentFrame(*player, serial));
        EXPECT_DOUBLE_EQ(player->length(), engine::webmLength(clip).value_or(-1));
        // Covers everything logged since before play(), so the message counts whether play() or
        // currentFrame() wrote it.
        const auto lines = engine::log::linesSince(cursor);
        ASSERT_FALSE(lines.empty());
        // The newest line must name the poster file, not just the clip.
        EXPECT_NE(lines.back().find(dir / "clip.poster.png"), std::string::npos) << lines.back();
    }
}

TEST(VideoPoster, PathReplacesTheClipsExtension) {
    EXPECT_EQ(engine::posterPathFor("assets/video/intro.webm"), "assets/video/intro.poster.png");
    // The dot in the folder name is not an extension; with none on the file itself, the suffix is
    // simply appended.
    EXPECT_EQ(engine::posterPathFor("a.b/clip"), "a.b/clip.poster.png");
    EXPECT_EQ(engine::posterPathFor("clip.webm"), "clip.poster.png");
}

}  // namespace
