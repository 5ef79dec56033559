// The leaderboard component over the game-services stand-in: sign-in and its log line, the report's
// value and log line, and the leaderboard button's click.
#include "game/services/google_play_api.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "packages/game_services/play_games_client.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Checks the conversion from seconds to a leaderboard value with a table, then runs the component
// in a test world. The fixture resets the shared gamesvc::device() state and installs a presenter
// that counts its calls. A test chooses offline or online before the first frame, lets that frame
// sign in, then reports scores or clicks the button. Results are read from the log lines after a
// saved cursor, the client's store and the boards the presenter received.
struct ValueCase {
    float seconds;
    int64_t value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ValueCase.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class LeaderboardValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LeaderboardValueTest, WholeMillisecondsRoundedDown) {
    EXPECT_EQ(game::leaderboardValue(GetParam().seconds), GetParam().value);
}

// 0.9996 s is 999.6 ms and must give 999, not 1000. Negative times and NaN give 0. 3.0e38 s is
// finite, but its milliseconds exceed the range of both float and int64_t, so it ends at the
// int64_t maximum just as infinity does.
INSTANTIATE_TEST_SUITE_P(Table, LeaderboardValueTest,
                         ::testing::Values(ValueCase{0.9996f, 999}, ValueCase{0.0009f, 0}, ValueCase{125.5f, 125500},
                                           ValueCase{0, 0}, ValueCase{-3, 0}, ValueCase{std::nanf(""), 0},
                                           ValueCase{3.0e38f, std::numeric_limits<int64_t>::max()},
                                           ValueCase{std::numeric_limits<float>::infinity(),
                                                     std::numeric_limits<int64_t>::max()}));

// Copies the boards, so a test can inspect them after the click has returned.
struct CountingPresenter : gamesvc::LeaderboardPresenter {
    int shown = 0;
    std::vector<gamesvc::LeaderboardView> last;
    void show(const std::vector<gamesvc::LeaderboardView>& boards, const std::string&) override {
        ++shown;
        last = boards;
    }
};

class GooglePlayAPITest : public testing_support::WorldTest {
protected:
    // The device state is shared between tests, so it is reset before the player's name and the
    // presenter are set. It holds a plain pointer to a member of this fixture.
    GooglePlayAPITest() {
        engine::log::setEcho(false);
        gamesvc::device() = {};
        gamesvc::device().playerName = "ann";
        gamesvc::device().presenter = &presenter;
    }
    // Runs before the fixture's members are destroyed, so the device lets go of the presenter
    // while it still exists.
    ~GooglePlayAPITest() override {
        gamesvc::PlayGamesPlatform::Shutdown();
        gamesvc::device() = {};
        engine::log::setEcho(true);
    }
    // Creates the component; its first frame connects and signs in.
    game::GooglePlayAPI& start() {
        api = world.createObject("GooglePlayAPI")->addComponent<game::GooglePlayAPI>();
        frames(1);
        return *api;
    }
    std::vector<std::string> logSince(uint64_t& cursor) { return engine::log::linesSince(cursor); }
    // The cursor is passed by value, so the caller can search the same range again. The whole line
    // has to match, "[info] " prefix included; a line that merely contains the text does not
    // count.
    bool logged(uint64_t cursor, const std::string& line) {
        for (const std::string& l : logSince(cursor))
            if (l == "[info] " + line) return true;
        return false;
    }
    CountingPresenter presenter;
    game::GooglePlayAPI* api = nullptr;
};

TEST_F(GooglePlayAPITest, SignsInAtStartAndSaysSo) {
    uint64_t cursor = engine::log::endCursor();
    start();
    EXPECT_EQ(game::GooglePlayAPI::Instance, api);
    EXPECT_TRUE(api->signedIn());
    EXPECT_TRUE(logged(cursor, "Login success"));
    EXPECT_EQ(gamesvc::PlayGamesPlatform::Active(), gamesvc::PlayGamesPlatform::Instance());
}

TEST_F(GooglePlayAPITest, AFailedSignInLogsWhy) {
    gamesvc::device().offline = true;
    uint64_t cursor = engine::log::endCursor();
    start();
    EXPECT_FALSE(api->signedIn());
    EXPECT_TRUE(logged(cursor, "Login failed. Err: " + gamesvc::device().offlineReason));
}

TEST_F(GooglePlayAPITest, AReportWhenSignedInReachesTheLeaderboardAndLogsTrue) {
    start();
    // Taken after start(), which leaves the sign-in's lines out of the search.
    uint64_t cursor = engine::log::endCursor();
    api->ReportScore(125.5f);
    EXPECT_TRUE(logged(cursor, "GOOGLE Reported score to leaderboard True"));
    auto own = gamesvc::PlayGamesPlatform::Active()->store().entryOf(api->leaderboardId, "ann");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->value, 125500);
}

TEST_F(GooglePlayAPITest, AReportWhileNotSignedInIsStillHandedOverAndKept) {
    gamesvc::device().offline = true;
    start();
    uint64_t cursor = engine::log::endCursor();
    api->ReportScore(0.9996f);
    EXPECT_TRUE(logged(cursor, "GOOGLE Reported score to leaderboard False"));
    gamesvc::PlayGamesPlatform* client = gamesvc::PlayGamesPlatform::Active();
    // 0.9996 s is kept as 999, so the value is already rounded down when the report is stored as
    // pending.
    EXPECT_EQ(client->store().pending(), (std::vector<gamesvc::PendingReport>{{api->leaderboardId, 999}}));
    // The next sign-in that works hands the kept report to the leaderboard.
    gamesvc::device().offline = false;
    // Asks the client directly and passes no callback; no new component or frame is needed for the
    // retry.
    client->Authenticate(nullptr);
    EXPECT_EQ(client->store().entryOf(api->leaderboardId, "ann")->value, 999);
}

struct ClickCase {
    const char* name;
    bool offline;
    int shown;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class LeaderboardClickTest : public GooglePlayAPITest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(LeaderboardClickTest, TheScreenOpensOnlyWhenSignedIn) {
    gamesvc::device().offline = GetParam().offline;
    // Does not use start(), because that runs the first frame and the click before sign-in could
    // no longer be tested.
    api = world.createObject("GooglePlayAPI")->addComponent<game::GooglePlayAPI>();
    api->OnLeaderboardClick();  // before the sign-in at the first frame
    EXPECT_EQ(presenter.shown, 0);
    frames(1);
    api->OnLeaderboardClick();
    EXPECT_EQ(presenter.shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, LeaderboardClickTest,
                         ::testing::Values(ClickCase{"SignedIn", false, 1}, ClickCase{"SignInFailed", true, 0}),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

TEST_F(GooglePlayAPITest, TheScreenGetsTheBestTenAndThePlayersOwnRank) {
    start();
    gamesvc::LeaderboardStore& store = gamesvc::PlayGamesPlatform::Active()->store();
    // The rivals get 100000 to 100010, so rival10 leads. The player's 42 s become 42000, the
    // lowest of twelve values: rank 12, outside the ten listed, and so visible only through the
    // board's own entry.
    for (int i = 0; i < 11; ++i) store.submit(api->leaderboardId, "rival" + std::to_string(i), 100000 + i);
    api->ReportScore(42.0f);
    api->OnLeaderboardClick();
    ASSERT_EQ(presenter.last.size(), 1u);
    const gamesvc::LeaderboardView& board = presenter.last[0];
    EXPECT_EQ(board.top.size(), 10u);
    EXPECT_EQ(board.top.front().player, "rival10");
    ASSERT_TRUE(board.own.has_value());
    EXPECT_EQ(*board.own, (gamesvc::LeaderboardEntry{12, "ann", 42000}));
}

}  // namespace
