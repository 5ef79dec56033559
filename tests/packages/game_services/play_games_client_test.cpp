// The game-services client's local profile: the system's name until the player picks one, kept
// from one start to the next.
#include "packages/game_services/play_games_client.hpp"

#include <gtest/gtest.h>

#include "engine/app/log.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

// Runs the game-services client against a store file in a temporary folder, with the process-wide
// device settings reset before and after each test. A test calls start() to configure and activate
// the client, and calls it again to stand for the next launch of the game, so what the second call
// returns must have come through the store.
class PlayGamesClientTest : public ::testing::Test {
protected:
    PlayGamesClientTest() {
        engine::log::setEcho(false);
        gamesvc::device() = {};
        gamesvc::device().storePath = dir / "leaderboard.sqlite3";
    }
    ~PlayGamesClientTest() override {
        // The client is shut down while its store path is still set and the temporary folder still
        // exists; the folder goes only after this body ends.
        gamesvc::PlayGamesPlatform::Shutdown();
        gamesvc::device() = {};
        engine::log::setEcho(true);
    }
    gamesvc::PlayGamesPlatform& start() {
        gamesvc::PlayGamesPlatform::InitializeInstance(gamesvc::PlayGamesClientConfiguration::Builder().Build());
        return *gamesvc::PlayGamesPlatform::Activate();
    }
    engine::test_support::TempDir dir;
};

TEST_F(PlayGamesClientTest, TheProfileNameIsTheSystemsUntilChangedAndThenKept) {
    EXPECT_EQ(start().playerName(), gamesvc::systemUserName());
    EXPECT_FALSE(start().setPlayerName(""));
    EXPECT_TRUE(start().setPlayerName("Ann"));
    EXPECT_EQ(start().playerName(), "Ann") << "a new start reads the stored name";
}

TEST_F(PlayGamesClientTest, ScoresGoUnderTheNameSignedInWith) {
    gamesvc::PlayGamesPlatform& client = start();
    client.setPlayerName("Ann");
    client.Authenticate(nullptr);
    ASSERT_TRUE(client.IsAuthenticated());
    bool stored = false;
    // The callback must have run by the time ReportScore returns, as the flag is checked on the
    // next line without waiting.
    client.ReportScore(4200, "board", [&](bool ok) { stored = ok; });
    EXPECT_TRUE(stored);
    std::vector<gamesvc::LeaderboardView> boards = start().leaderboards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].own, (gamesvc::LeaderboardEntry{1, "Ann", 4200}));
}

}  // namespace
