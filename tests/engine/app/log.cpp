// Debug log: tagging, line splitting, reader cursors and ring overflow.
#include "engine/app/log.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/app/temp_dir.hpp"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// Drives the process-wide debug log through its free functions and reads the result back with a
// cursor. Each test writes with info, warn or error, then calls linesSince, which returns the
// lines added after the cursor and moves the cursor to the end. The ring of lines and the echo
// switch are shared by all tests, so the fixture takes a fresh cursor and turns echo off before
// each test, then turns it on again afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // Starting at the current end hides whatever earlier tests in the same process left in the
        // ring.
        cursor = log::endCursor();
    }
    void TearDown() override { log::setEcho(true); }
    uint64_t cursor = 0;
};

TEST_F(LogTest, TagsEachLineAndSplitsMultiLineMessages) {
    log::info("plain");
    // The trailing newline closes "second" and adds no empty line, whereas the empty message and
    // the blank line between "a" and "b" below each yield a tagged line.
    log::warn("first\nsecond\n");
    log::error("");
    log::info("a\n\nb");
    EXPECT_EQ(log::linesSince(cursor), (Lines{"[info] plain", "[warn] first", "[warn] second",
                                              "[error] ", "[info] a", "[info] ", "[info] b"}));
}

TEST_F(LogTest, CursorReturnsOnlyNewLines) {
    log::info("one");
    EXPECT_EQ(log::linesSince(cursor), Lines{"[info] one"});
    EXPECT_EQ(log::linesSince(cursor), Lines{});
    log::info("two");
    log::info("three");
    EXPECT_EQ(log::linesSince(cursor), (Lines{"[info] two", "[info] three"}));
    EXPECT_EQ(cursor, log::endCursor());
}

TEST_F(LogTest, ReaderThatFellBehindGetsTheNewestLinesAndTheDropCount) {
    constexpr int kExtra = 5;
    // Writes five lines more than the ring holds, so messages 0 to 4 are overwritten: the oldest
    // survivor is "5" and the newest is capacity + 4.
    for (int i = 0; i < static_cast<int>(log::kRingCapacity) + kExtra; ++i)
        log::info(std::to_string(i));
    uint64_t dropped = 0;
    Lines lines = log::linesSince(cursor, &dropped);
    ASSERT_EQ(lines.size(), log::kRingCapacity);
    EXPECT_EQ(dropped, static_cast<uint64_t>(kExtra));
    EXPECT_EQ(lines.front(), "[info] " + std::to_string(kExtra));
    EXPECT_EQ(lines.back(), "[info] " + std::to_string(log::kRingCapacity + kExtra - 1));
    EXPECT_EQ(cursor, log::endCursor());

    log::info("after");
    // Cleared so the zero expected below holds whether linesSince sets the count or adds to it.
    dropped = 0;
    EXPECT_EQ(log::linesSince(cursor, &dropped), Lines{"[info] after"});
    EXPECT_EQ(dropped, 0u);
}

TEST_F(LogTest, CursorPastTheEndIsPulledBack) {
    cursor += 100;
    EXPECT_EQ(log::linesSince(cursor), Lines{});
    EXPECT_EQ(cursor, log::endCursor());
    log::warn("next");
    EXPECT_EQ(log::linesSince(cursor), Lines{"[warn] next"});
}

TEST_F(LogTest, ConcurrentWritersNeverMixLines) {
    constexpr int kThreads = 4, kPerThread = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    // All writers must finish before the read, or the line count below would depend on timing.
    for (auto& w : writers) w.join();

    Lines lines = log::linesSince(cursor);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);  // each thread's lines must arrive whole and in order
    for (const std::string& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "[info] thread %d line %d", &t, &i), 2) << line;
        // Must stop the test on failure, because t indexes next on the following line.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(i, next[t]++) << line;
    }
}

TEST_F(LogTest, EchoGoesToStderrOnlyWhenOn) {
    test_support::TempDir dir;
    std::string captured = dir / "stderr";
    // Pushes out text already buffered, so it goes to the real stderr and not into the captured
    // file.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    log::setEcho(true);
    log::info("echoed");
    log::setEcho(false);
    log::info("silent");
    // Flush before descriptor 2 is switched back, or buffered echo text would miss the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    EXPECT_EQ(test_support::readFile(captured), "[info] echoed\n");
    // Echo affects stderr only: the line logged while it was off is still in the ring.
    EXPECT_EQ(log::linesSince(cursor), (Lines{"[info] echoed", "[info] silent"}));
}

}  // namespace
}  // namespace engine
