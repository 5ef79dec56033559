// The last and best score records in the preference store.
#include "game/core/score_records.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "game/core/float_to_time.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

// Each test gets its own empty store in memory, so no best score carries over from another test.
class ScoreRecordsTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openInMemory();
};

TEST_F(ScoreRecordsTest, FirstRecordingWritesLastAndBest) {
    // The return value tells whether the run became the best. Each score is kept twice, as text
    // for display and as seconds for comparison.
    EXPECT_TRUE(game::recordScore(*prefs, 125.4317f));
    EXPECT_EQ(prefs->getString("LASTSCORE"), "2:05.431");
    EXPECT_FLOAT_EQ(prefs->getFloat("LASTSCOREFl"), 125.4317f);
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "2:05.431");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 125.4317f);
}

TEST_F(ScoreRecordsTest, ShorterRunWritesOnlyTheLastScore) {
    game::recordScore(*prefs, 90);
    // 30.5 is below the best of 90, so the last score changes while both parts of the best stay.
    EXPECT_FALSE(game::recordScore(*prefs, 30.5f));
    EXPECT_EQ(prefs->getString("LASTSCORE"), "0:30.500");
    EXPECT_FLOAT_EQ(prefs->getFloat("LASTSCOREFl"), 30.5f);
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "1:30.000");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 90);
}

TEST_F(ScoreRecordsTest, EqualRunCountsAsANewBest) {
    game::recordScore(*prefs, 42.125f);
    // The stored values would look the same either way, so the return value alone shows that a tie
    // counts as a new best.
    EXPECT_TRUE(game::recordScore(*prefs, 42.125f));
    EXPECT_TRUE(game::recordScore(*prefs, 50));
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "0:50.000");
}

TEST_F(ScoreRecordsTest, ABestWithoutItsStringIsReplacedWhateverItsSeconds) {
    // "HIGHSCORE" empty means no best yet, even if a float is left over.
    prefs->setFloat("HIGHSCOREFL", 500);
    // 3 seconds win against the leftover 500, because the missing text decides and the float is
    // not compared.
    EXPECT_TRUE(game::recordScore(*prefs, 3));
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "0:03.000");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 3);
}

// Games finishing at the same moment on one store: the best is the longest time any of them
// recorded, and its text and its seconds agree.
TEST(ScoreRecordsOnAFile, ConcurrentFinishesKeepTheLongestTimeAsTheBest) {
    engine::test_support::TempDir dir;
    const std::string path = dir / "prefs.sqlite3";
    // Opened once ahead of the children and not kept, so the store exists on disk and no open one
    // is carried across the fork.
    engine::PrefStore::open(path, nullptr);
    constexpr int kGames = 4, kFinishes = 25;
    std::vector<pid_t> children;
    for (int g = 0; g < kGames; ++g) {
        pid_t pid = fork();
        if (pid == 0) {
            auto store = engine::PrefStore::open(path, nullptr);
            // Game g records g + 4i + 0.25, so the four games interleave and no time occurs twice.
            // Each child opens its own store.
            for (int i = 0; i < kFinishes; ++i) game::recordScore(*store, static_cast<float>(g + kGames * i) + 0.25f);
            // Leaves without running destructors or exit handlers, so a child neither removes the
            // shared directory nor goes on with the test run.
            _exit(0);
        }
        children.push_back(pid);
    }
    // All children must have ended before the result is read, or a later finish could still change
    // the best.
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    auto store = engine::PrefStore::open(path, nullptr);
    // 4 × 25 - 1 + 0.25 = 99.25, recorded last by game 3 as 3 + 4 × 24 + 0.25. The text must then
    // be 1:39.250; a mix of two games' writes would make text and seconds disagree.
    const float longest = static_cast<float>(kGames * kFinishes - 1) + 0.25f;
    EXPECT_FLOAT_EQ(store->getFloat("HIGHSCOREFL"), longest);
    EXPECT_EQ(store->getString("HIGHSCORE"), game::floatToTime(longest, "0:00.000"));
}

}  // namespace
