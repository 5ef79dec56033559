// The last and best score records in the preference store.
#include "game/core/score_records.hpp"

#include <gtest/gtest.h>

#include "engine/app/prefs.hpp"

namespace {

class ScoreRecordsTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::openInMemory();
};

TEST_F(ScoreRecordsTest, FirstRecordingWritesLastAndBest) {
    EXPECT_TRUE(game::recordScore(*prefs, 125.4317f));
    EXPECT_EQ(prefs->getString("LASTSCORE"), "2:05.431");
    EXPECT_FLOAT_EQ(prefs->getFloat("LASTSCOREFl"), 125.4317f);
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "2:05.431");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 125.4317f);
}

TEST_F(ScoreRecordsTest, ShorterRunWritesOnlyTheLastScore) {
    game::recordScore(*prefs, 90);
    EXPECT_FALSE(game::recordScore(*prefs, 30.5f));
    EXPECT_EQ(prefs->getString("LASTSCORE"), "0:30.500");
    EXPECT_FLOAT_EQ(prefs->getFloat("LASTSCOREFl"), 30.5f);
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "1:30.000");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 90);
}

TEST_F(ScoreRecordsTest, EqualRunCountsAsANewBest) {
    game::recordScore(*prefs, 42.125f);
    EXPECT_TRUE(game::recordScore(*prefs, 42.125f));
    EXPECT_TRUE(game::recordScore(*prefs, 50));
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "0:50.000");
}

TEST_F(ScoreRecordsTest, ABestWithoutItsStringIsReplacedWhateverItsSeconds) {
    // "HIGHSCORE" empty means no best yet, even if a float is left over.
    prefs->setFloat("HIGHSCOREFL", 500);
    EXPECT_TRUE(game::recordScore(*prefs, 3));
    EXPECT_EQ(prefs->getString("HIGHSCORE"), "0:03.000");
    EXPECT_FLOAT_EQ(prefs->getFloat("HIGHSCOREFL"), 3);
}

}  // namespace
