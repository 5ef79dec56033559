// The WebM header reader: the length it reads is the decoder's to the microsecond, for clips made
// here and for the game's intro; damaged headers give nothing and read nothing past their end.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/app/asset_root.hpp"
#include "engine/video/video_file.hpp"
#include "engine/video/webm_length.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

// Checks engine::webmLength against the length VideoDecoder reports for the same file, first on
// clips encoded into a temporary folder, then on the intro asset. The last test writes shortened
// and altered bytes to one scratch file and expects an empty result wherever no length can be
// read. The helpers move whole files in and out as raw bytes, so a damaged copy differs from the
// intro only where the test changed it.
std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A failed open records a test failure and gives -1, so the caller's comparison goes on without
// touching a null decoder.
double decoderLength(const std::string& path) {
    std::string error;
    auto dec = engine::VideoDecoder::open(path, &error);
    EXPECT_TRUE(dec) << error;
    return dec ? dec->info().length : -1;
}

TEST(WebmLength, EqualsTheDecodersLengthForClipsMadeHere) {
    engine::test_support::TempDir dir;
    struct Case {
        int frames, fps, audioRate;
    };
    // The nominal lengths are 12/10 = 1.2 s, 7/30 s and 25/24 s. The last two are not whole
    // milliseconds, so a difference in rounding between the two readers would show.
    for (const Case c : {Case{12, 10, 0}, Case{7, 30, 0}, Case{25, 24, 48000}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.fps) + " fps");
        const std::string path = dir / ("clip" + std::to_string(c.frames) + ".webm");
        std::string error;
        auto enc = engine::VideoEncoder::create(path, 32, 32, c.fps, &error, c.audioRate);
        ASSERT_TRUE(enc) << error;
        engine::PixelImage picture(32, 32);
        for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(enc->add(picture, &error)) << error;
        if (c.audioRate) {
            // The product is taken before the division: 48000 * 25 / 24 = 50000 samples, while 25
            // / 24 first would round down to 1 and give 48000.
            const std::vector<float> silence(static_cast<std::size_t>(c.audioRate * c.frames / c.fps));
            ASSERT_TRUE(enc->addAudio(silence, &error)) << error;
        }
        ASSERT_TRUE(enc->finish(&error)) << error;
        // The encoder goes first, so both readers open a file that no live encoder still holds.
        enc.reset();
        const auto read = engine::webmLength(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, decoderLength(path));
    }
}

TEST(WebmLength, EqualsTheDecodersLengthForTheIntro) {
    const std::string intro = engine::assetPath("video/intro.webm").string();
    const auto read = engine::webmLength(intro);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, decoderLength(intro));
}

TEST(WebmLength, DamagedOrForeignFilesGiveNothing) {
    engine::test_support::TempDir dir;
    const std::vector<char> intro = readAll(engine::assetPath("video/intro.webm").string());
    ASSERT_GT(intro.size(), 200u);
    const std::string path = dir / "damaged.webm";
    const double whole = engine::webmLength(engine::assetPath("video/intro.webm").string()).value_or(-1);
    // Cut short at every length through the header: nothing until the whole Info element is there,
    // then the full length.
    std::size_t firstRead = 0;
    for (std::size_t keep = 0; keep < 1000; ++keep) {
        writeAll(path, std::vector<char>(intro.begin(), intro.begin() + static_cast<std::ptrdiff_t>(keep)));
        const auto read = engine::webmLength(path);
        // Zero stands for no length read yet. Once one prefix has given a length, a longer one
        // that gives none ends the test.
        if (firstRead) {
            ASSERT_TRUE(read) << keep;
        } else if (read) {
            firstRead = keep;
        }
        if (read) {
            EXPECT_EQ(*read, whole) << keep;
        }
    }
    // This also fails if no prefix gave a length at all, since firstRead is then still 0.
    EXPECT_GT(firstRead, 20u);
    std::vector<char> notEbml = intro;
    // Only the first byte changes. It belongs to the EBML signature that opens a WebM file, so the
    // intact Info element further on must not be enough.
    notEbml[0] = 'P';
    writeAll(path, notEbml);
    EXPECT_FALSE(engine::webmLength(path));
    writeAll(path, std::vector<char>(4096, '\xff'));
    EXPECT_FALSE(engine::webmLength(path));
    writeAll(path, std::vector<char>(4096, '\0'));
    EXPECT_FALSE(engine::webmLength(path));
    EXPECT_FALSE(engine::webmLength(dir / "missing.webm"));
}

}  // namespace
