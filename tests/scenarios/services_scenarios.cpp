// Whole runs of the real game with its ads and leaderboard: the rewarded video's outcomes on a lost
// run, a best time on the leaderboard and in its file after a restart, and sign-in failing offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;

// The intro plays 3 s; then a battle, and the player loses it once the camera has settled.
constexpr const char* kLoseARun =
    "wait 3.1\n"
    "click PlayButton\n"
    "wait 9\n"
    "call PlayerHealth.DamagePlayer 100\n"
    "expect BattleManager.ALIVE == false\n"
    "frames 1\n";

// One row of the video table: the `--ads` value given to the game and the script that follows
// kLoseARun. That prefix stops one frame after the loss, so each row's script clicks the video
// button itself and can look at the score panel before it does.
struct VideoCase {
    const char* name;
    const char* ads;
    std::string afterPress;  // waits and expects after the video button was pressed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// VideoCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class VideoOutcomeScenario : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoOutcomeScenario, TheBattleStateFollowsTheVideo) {
    const VideoCase& c = GetParam();
    auto r = runGame(std::string(kLoseARun) + c.afterPress, {"--seed", "3", "--ads", c.ads});
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << r.out;
}

// What tells the outcomes apart: a finished video brings the player back with 100 health, and the
// loss that follows offers a panel with its close button moved to [0, 20]. A skipped or failed one
// clears TOBATTLE, and a second show starts about a second later, so showsStarted goes from 1 to
// 2. The waits sit just past the moments they test, such as 15.2 s for the full video and 5.2 s
// for the skip. The last argument names each test after its row, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, VideoOutcomeScenario,
    ::testing::Values(
        VideoCase{"Finished", "finish",
                  "expect ScorePanel/RewardVideoButton:Button.interactable == true\n"
                  "click ScorePanel/RewardVideoButton\n"
                  "expect AdNetwork.showing == true\n"
                  // The ad covers the panel: a tap where its close button lies does not reach it.
                  "click ScorePanel/CloseButton\n"
                  "expect MenuManager.TOBATTLE == true\n"
                  "wait 15.2\n"
                  "expect BattleManager.ALIVE == true\n"
                  "expect MenuManager.TOBATTLE == true\n"
                  "expect MenuManager.RewardVideoShowed == true\n"
                  "expect PlayerHealth.CurrentHealth == 100\n"
                  "expect MenuManager.openPanels == []\n"
                  "call PlayerHealth.DamagePlayer 100\n"
                  "frames 1\n"
                  "expect ScorePanel/CloseButton:RectTransform.anchoredPosition == [0, 20]\n"},
        VideoCase{"Skipped", "skip",
                  "click ScorePanel/RewardVideoButton\n"
                  "wait 5.2\n"
                  "expect MenuManager.TOBATTLE == false\n"
                  "expect BattleManager.ALIVE == false\n"
                  "expect AdNetwork.showsStarted == 1\n"
                  "wait 1\n"
                  "expect AdNetwork.showsStarted == 2\n"},
        VideoCase{"Failed", "fail",
                  "click ScorePanel/RewardVideoButton\n"
                  "expect AdNetwork.showing == false\n"
                  "frames 2\n"
                  "expect MenuManager.TOBATTLE == false\n"
                  "expect MenuManager.RewardVideoShowed == false\n"
                  "wait 1.1\n"
                  "expect AdNetwork.showsStarted == 2\n"},
        // Not ready: the button is greyed and inert, and a press on it does nothing.
        VideoCase{"NotReady", "unready",
                  "expect ScorePanel/RewardVideoButton:Button.interactable == false\n"
                  "expect ScorePanel/RewardVideoButton:DisabledLook.greyed == true\n"
                  "click ScorePanel/RewardVideoButton\n"
                  "wait 2\n"
                  "expect AdNetwork.showsStarted == 0\n"
                  "expect MenuManager.TOBATTLE == true\n"
                  "expect BattleManager.ALIVE == false\n"
                  "expect MenuManager.openPanels == [\"ScorePanel(Clone)\"]\n"}),
    [](const ::testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.name); });

// Plays a battle as `player` for about `seconds`, loses it and closes the score panel.
std::string battleAs(const std::string& player, int seconds) {
    // The player name is set before the sign-in, and both come before the battle, so the score is
    // reported under that name. The wait is what becomes the score: battleAs("Rival", 6) ends up
    // on the board as 0:06 and a fraction. The name goes into the script between quotes, so it
    // must not hold a quote itself.
    return "wait 3.1\n"
           "call GooglePlayAPI.SetPlayerName \"" + player + "\"\n"
           "call GooglePlayAPI.SignIn\n"
           "click PlayButton\n"
           "wait " + std::to_string(seconds) + "\n"
           "call PlayerHealth.DamagePlayer 100\n"
           "frames 1\n"
           "click ScorePanel/CloseButton\n"
           "wait 7\n";
}

// Two runs of the game share one preference file; the second has to find the first one's score on
// the board, which proves that it was kept on disk.
TEST(LeaderboardScenario, ABestTimeShowsAtItsRankAndLastsARestart) {
    // Declared first, so the folder is still there for both runs.
    testing_support::TempFolder tmp;
    const std::vector<std::string> flags = {"--prefs", tmp.file("prefs.sqlite3"), "--ads", "unready"};
    auto first = runGame(battleAs("Rival", 6), flags);
    // An ASSERT, because the second run's ranks mean nothing if Rival's score was not recorded.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // No flag names this file: the game puts the leaderboard in the folder of the preference file.
    EXPECT_TRUE(std::filesystem::exists(tmp.file("leaderboard.sqlite3")));
    // Only a time that reaches the device's best is reported: Ann's must beat Rival's.
    auto second = runGame(battleAs("Ann", 12) +
                              "click LeaderboardButton\n"
                              "expect LeaderboardScreen.open == true\n"
                              "get LeaderboardScreen.rows\n",
                          flags);
    ASSERT_EQ(second.exitCode, 0) << second.err << second.out;
    // The pattern stops at the dot, since the fraction depends on the frame in which the battle
    // ends. The opening quote anchors the rank at the start of the row.
    EXPECT_NE(second.out.find("\"1 Ann 0:12."), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("\"2 Rival 0:06."), std::string::npos) << second.out;
    // The signed-in player's own row is listed apart from the ranked ones and starts with "you".
    EXPECT_NE(second.out.find("\"you 1 0:12."), std::string::npos) << second.out;
    EXPECT_NE(second.err.find("[info] GOOGLE Reported score to leaderboard True"), std::string::npos);
}

// ReportScore is called while signed out on purpose: the report has to come back as False in the
// log, and the run must still end with exit code 0.
TEST(LeaderboardScenario, OfflineTheSignInFailsAndTheButtonIsInert) {
    auto r = runGame("wait 3.1\n"
                     "expect GooglePlayAPI.signedIn == false\n"
                     "expect Canvas/SafeArea/MenuCanvas/LeaderboardButton:Button.interactable == false\n"
                     "click LeaderboardButton\n"
                     "expect LeaderboardScreen.open == false\n"
                     "call GooglePlayAPI.ReportScore 2.5\n",
                     {"--services", "offline"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.err.find("[info] Login failed. Err: the game services cannot be reached"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[info] GOOGLE Reported score to leaderboard False"), std::string::npos) << r.err;
}

// A command line the game must refuse and a part of the message it must print. The flags are a
// list because some cases leave the value out, as in `--ads` with nothing after it.
struct FlagCase {
    std::vector<std::string> flags;
    const char* message;
};

TEST(ServicesFlags, AWrongValueIsRefusedWithWhatItWants) {
    // The cases form an initializer list that lives as long as the loop, so the reference stays
    // valid. A message may be just the beginning of the full text, as in the second case.
    for (const FlagCase& c : {FlagCase{{"--ads", "maybe"}, "--ads needs one of ready, unready, finish, skip, fail"},
                              FlagCase{{"--ads"}, "--ads needs one of"},
                              FlagCase{{"--services", "online"}, "--services needs the word offline"},
                              FlagCase{{"--leaderboard"}, "--leaderboard needs the service's address"},
                              FlagCase{{"--leaderboard", "http://example.com:8421"}, "use https for 'example.com'"}}) {
        auto r = runGame("", c.flags);
        // Exit code 2 marks a refused command line; the script is empty, so nothing in it could
        // cause the failure.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
