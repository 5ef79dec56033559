// The leaderboard screen: times in the game's clock form, the rows it lists and its close button.
#include "game/services/leaderboard_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Checks the leaderboard screen's text helpers for times and status lines on their own, and the
// screen itself as built in a test world. The fixture creates the screen component on first use; a
// test hands it board views through open or refresh and finds the resulting widgets by their
// object paths, so renaming an object breaks these lookups. Old objects go at the end of a frame,
// which is why a frame runs before a test looks for their absence or replacement.
TEST(LeaderboardTimeTest, MillisecondsShowAsTheGameShowsTimes) {
    struct Case {
        int64_t ms;
        const char* shown;
    };
    // 125500 ms are 2 minutes and 5.5 s. An hour shows as 60 minutes, since there is no hour
    // field, and a negative time shows as zero.
    for (const Case& c : {Case{0, "0:00.000"}, Case{999, "0:00.999"}, Case{125500, "2:05.500"},
                          Case{3600000, "60:00.000"}, Case{-5, "0:00.000"}})
        EXPECT_EQ(game::leaderboardTime(c.ms), c.shown) << c.ms;
}

class LeaderboardScreenTest : public testing_support::WorldTest {
protected:
    // Later calls return the same component, so open, refresh and close in one test act on one
    // screen.
    game::LeaderboardScreen& screen() {
        if (!screen_) screen_ = world.createObject("LeaderboardScreen")->addComponent<game::LeaderboardScreen>();
        return *screen_;
    }
    game::LeaderboardScreen* screen_ = nullptr;
};

TEST_F(LeaderboardScreenTest, ListsTheBoardAndThePlayersOwnBest) {
    gamesvc::LeaderboardView board;
    board.player = "ann";
    // Equal values share rank 2. Rows count from 0, so three entries end at Row2, and Row1 is ann
    // with 5000 ms, shown as "0:05.000".
    board.top = {{1, "bob", 9000}, {2, "ann", 5000}, {2, "cy", 5000}};
    board.own = gamesvc::LeaderboardEntry{2, "ann", 5000};
    screen().open({board}, "ann");
    EXPECT_TRUE(screen().isOpen());
    ASSERT_NE(world.find("LeaderboardScreen/Leaderboard/Window/Row2"), nullptr);
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard/Window/Row1/Time")->getComponent<engine::Text>()->text,
              "0:05.000");
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard/Window/Own/Rank")->getComponent<engine::Text>()->text, "2");
}

TEST_F(LeaderboardScreenTest, WithoutScoresItSaysSoAndTheCloseButtonRemovesIt) {
    screen().open({}, "ann");
    EXPECT_NE(world.find("LeaderboardScreen/Leaderboard/Window/Empty"), nullptr);
    // No board was passed, so the name can only come from open's second argument.
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard/Window/Own")->getComponent<engine::Text>()->text,
              "ann: no time yet");
    world.find("LeaderboardScreen/Leaderboard/Window/CloseButton")->getComponent<engine::Button>()->press();
    EXPECT_FALSE(screen().isOpen());
    // isOpen is false right after the press, but the objects are looked for only after a frame,
    // when the removal has taken place.
    frames(1);
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard"), nullptr);
}

// On the shared board two players may share a name: only the player's own id is in gold.
TEST_F(LeaderboardScreenTest, OnTheSharedBoardThePlayerIsKnownByIdAndTheSourceIsSaid) {
    gamesvc::LeaderboardView board;
    board.status = gamesvc::BoardStatus::World;
    board.players = 3;
    board.playerId = "p7";
    board.player = "ann";
    board.top = {{1, "ann", 9000, "p3"}, {2, "ann", 5000, "p7"}};
    board.own = gamesvc::LeaderboardEntry{2, "ann", 5000, "p7"};
    screen().open({board}, "ann");
    auto nameColor = [&](const char* row) {
        return world.find(std::string("LeaderboardScreen/Leaderboard/Window/") + row + "/Name")->getComponent<engine::Text>()->color;
    };
    // Both rows read "ann", so choosing the colour by name would paint them alike and fail here.
    EXPECT_NE(nameColor("Row0"), nameColor("Row1"));
    EXPECT_EQ(nameColor("Row1"), nameColor("Own"));
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard/Window/Status")->getComponent<engine::Text>()->text,
              "World top ten of 3 players");
}

TEST(LeaderboardStatusLineTest, SaysWhereTheLinesComeFrom) {
    using gamesvc::BoardStatus;
    EXPECT_EQ(game::statusLine(BoardStatus::Local, 0), "");
    // A single player takes the singular form; the shared-board test above covers the plural with
    // 3.
    EXPECT_EQ(game::statusLine(BoardStatus::World, 1), "World top ten of 1 player");
    EXPECT_EQ(game::statusLine(BoardStatus::Offline, 0), "Offline: showing this device's board");
    // Only asks for some text, so the wording can change without breaking the test.
    EXPECT_NE(game::statusLine(BoardStatus::Connecting, 0), "");
}

TEST_F(LeaderboardScreenTest, ARefreshRebuildsAnOpenScreenButReopensNoClosedOne) {
    gamesvc::LeaderboardView board;
    board.status = gamesvc::BoardStatus::Connecting;
    screen().open({board}, "ann");
    board.status = gamesvc::BoardStatus::Offline;
    screen().refresh({board}, "ann");
    frames(1);  // the replaced screen goes at the end of the frame
    EXPECT_EQ(world.find("LeaderboardScreen/Leaderboard/Window/Status")->getComponent<engine::Text>()->text,
              "Offline: showing this device's board");
    screen().close();
    // The same view rebuilt the screen while it was open, so only the closed state can make the
    // difference here.
    screen().refresh({board}, "ann");
    EXPECT_FALSE(screen().isOpen());
}

}  // namespace

