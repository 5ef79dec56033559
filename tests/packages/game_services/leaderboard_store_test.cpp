// The local leaderboards: order and ties, best-only keeping, kept reports, damage and a kill mid-write.
#include "packages/game_services/leaderboard_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

using gamesvc::LeaderboardEntry;
using gamesvc::LeaderboardStore;

constexpr const char* kBoard = "board";

// Gives a test its own directory for files and silences the log echo while it runs. The echo
// switch is process-wide, so the destructor turns it on again for whatever test follows.
class LeaderboardStoreTest : public ::testing::Test {
protected:
    LeaderboardStoreTest() { engine::log::setEcho(false); }
    ~LeaderboardStoreTest() override { engine::log::setEcho(true); }
    engine::test_support::TempDir dir;
};

struct Report {
    const char* player;
    int64_t value;
};

// One row of the order table. The reports go into an empty store one after the other, and the
// expected list is compared whole: rank, player, value and position.
struct OrderCase {
    const char* name;
    std::vector<Report> reports;  // in the order they arrive
    std::vector<LeaderboardEntry> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// message; without it the message would show the struct's raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class LeaderboardOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(LeaderboardOrderTest, BestFirstEqualScoresShareARankAndTheEarlierComesFirst) {
    auto store = LeaderboardStore::openInMemory();
    // Every report must return true, including one that does not beat the player's best, such as
    // ann's 3000 after her 5000. The result therefore says that the report was handled, not that
    // the board changed.
    for (const Report& r : GetParam().reports) ASSERT_TRUE(store->submit(kBoard, r.player, r.value));
    EXPECT_EQ(store->top(kBoard, 10), GetParam().expected);
}

// A rank is one more than the number of strictly higher scores. With 9000, 5000, 5000 and 1000 the
// ranks are 1, 2, 2 and 4: dee has three players above her, so no rank 3 is given out. Players
// with equal scores stand in the order in which they reached them.
INSTANTIATE_TEST_SUITE_P(
    Table, LeaderboardOrderTest,
    ::testing::Values(
        OrderCase{"HighestFirst", {{"ann", 5000}, {"bob", 9000}, {"cy", 7000}},
                  {{1, "bob", 9000}, {2, "cy", 7000}, {3, "ann", 5000}}},
        OrderCase{"TiesShareARankInArrivalOrder", {{"ann", 5000}, {"bob", 9000}, {"cy", 5000}, {"dee", 1000}},
                  {{1, "bob", 9000}, {2, "ann", 5000}, {2, "cy", 5000}, {4, "dee", 1000}}},
        OrderCase{"OnlyAHigherScoreReplacesTheBest", {{"ann", 5000}, {"ann", 3000}, {"bob", 4000}},
                  {{1, "ann", 5000}, {2, "bob", 4000}}},
        // Beating a tie later makes the new best a later arrival among any new equals.
        OrderCase{"ANewBestArrivesAnew", {{"ann", 5000}, {"bob", 5000}, {"ann", 6000}, {"bob", 6000}},
                  {{1, "ann", 6000}, {1, "bob", 6000}}}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST(LeaderboardStoreBasics, TopIsCutAtTheCountAndOwnEntryHasItsRank) {
    auto store = LeaderboardStore::openInMemory();
    // Scores rise with the index, from 1000 for p0 to 12000 for p11, so a cut at ten leaves out p0
    // and p1.
    for (int i = 0; i < 12; ++i) store->submit(kBoard, "p" + std::to_string(i), 1000 * (i + 1));
    // This would put p0 first if the boards were mixed; the entry read below must still be the
    // 1000 from its own board.
    store->submit("other", "p0", 999999);
    auto top = store->top(kBoard, 10);
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(top.front().player, "p11");
    // p0 lies outside the top ten, so its rank has to be counted over the whole board and not over
    // the list that top returns.
    EXPECT_EQ(store->entryOf(kBoard, "p0"), (LeaderboardEntry{12, "p0", 1000}));
    EXPECT_FALSE(store->entryOf(kBoard, "nobody").has_value());
    EXPECT_EQ(store->leaderboards(), (std::vector<std::string>{kBoard, "other"}));
}

TEST(LeaderboardStoreBasics, KeptReportsGoToWhoeverSignsInAndAreThenForgotten) {
    auto store = LeaderboardStore::openInMemory();
    store->addPending(kBoard, 4000);
    store->addPending(kBoard, 7000);
    // A kept report has no player yet, so it must not show on the board before someone signs in.
    EXPECT_TRUE(store->top(kBoard, 10).empty());
    ASSERT_TRUE(store->flushPending("ann"));
    // Both reports go to ann, and the best-only rule leaves one entry: 7000 replaces 4000.
    EXPECT_EQ(store->top(kBoard, 10), (std::vector<LeaderboardEntry>{{1, "ann", 7000}}));
    EXPECT_TRUE(store->pending().empty());
}

TEST_F(LeaderboardStoreTest, ScoresLastFromOneOpeningToTheNext) {
    // The test does not create the subdirectory, so open has to.
    const std::string path = dir / "sub/leaderboard.sqlite3";
    {
        // Starts out non-empty so that the check below proves a clean opening clears the text. The
        // enclosing block closes the first store before the file is opened again.
        std::string warning = "x";
        auto store = LeaderboardStore::open(path, &warning);
        EXPECT_EQ(warning, "");
        store->submit(kBoard, "ann", 125500);
        store->addPending(kBoard, 300);
    }
    auto again = LeaderboardStore::open(path, nullptr);
    EXPECT_EQ(again->top(kBoard, 10), (std::vector<LeaderboardEntry>{{1, "ann", 125500}}));
    EXPECT_EQ(again->pending().size(), 1u);
}

TEST_F(LeaderboardStoreTest, ADamagedFileIsMovedAsideUnchangedAndNamedInTheWarning) {
    const std::string path = dir / "leaderboard.sqlite3";
    { std::ofstream(path) << "not a database, just some bytes that are long enough to be read as a header"; }
    std::string warning;
    auto store = LeaderboardStore::open(path, &warning);
    EXPECT_NE(warning.find(path), std::string::npos) << warning;
    EXPECT_NE(warning.find(".damaged-"), std::string::npos) << warning;
    EXPECT_TRUE(store->submit(kBoard, "ann", 1));
    // The fresh store takes over the original path; it is the damaged file that gets the new name.
    EXPECT_EQ(store->path(), path);
    int moved = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().find("leaderboard.sqlite3.damaged-") == 0) {
            ++moved;
            std::ifstream in(e.path());
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // With position 0, rfind can match at the very start only, so this checks that the
            // moved file still begins with the bytes written above.
            EXPECT_EQ(bytes.rfind("not a database", 0), 0u);
        }
    // One opening of one damaged file must leave exactly one file set aside.
    EXPECT_EQ(moved, 1);
}

TEST_F(LeaderboardStoreTest, AnotherProgramsDatabaseIsNotReadAsALeaderboard) {
    // The preference store is a sound SQLite file, but not a leaderboard.
    const std::string path = dir / "leaderboard.sqlite3";
    // The temporary store is destroyed at the end of this statement, so the preference file is
    // closed before the leaderboard opens the same path.
    engine::PrefStore::open(path, nullptr)->setString("language", "en");
    std::string warning;
    auto store = LeaderboardStore::open(path, &warning);
    EXPECT_NE(warning.find("another program"), std::string::npos) << warning;
    EXPECT_TRUE(store->top(kBoard, 10).empty());
    EXPECT_TRUE(store->submit(kBoard, "ann", 1));
}

// A child process writes scores as fast as it can and is killed at a random moment; every
// score it finished writing must be in the file afterwards, and the file must open cleanly.
TEST_F(LeaderboardStoreTest, TheFileSurvivesAKillDuringAWrite) {
    const std::string path = dir / "leaderboard.sqlite3";
    const std::string progress = dir / "progress";
    // The returned store is destroyed at once, so no SQLite connection is open across the fork.
    // SQLite does not allow a connection to be carried into a child process, which is why the
    // child opens its own.
    LeaderboardStore::open(path, nullptr);  // created before the child starts
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = LeaderboardStore::open(path, nullptr);
        // Each value is higher than the last, so every submit is a new best and has to write.
        for (int64_t v = 1;; ++v) {
            // The child must never return into GoogleTest, or it would run the remaining tests as
            // well. _exit also skips destructors, leaving the directory shared with the parent
            // alone.
            if (!store->submit(kBoard, "ann", v)) _exit(3);
            // Written after the submit returned: the file must hold at least this value.
            std::ofstream(progress, std::ios::trunc) << v;
        }
    }
    usleep(150 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that left through _exit(3) after a failed submit was not signalled, so this tells a
    // real kill from a writer that gave up.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    // The kill may also hit the progress file. If that is missing or empty the value stays 0, and
    // if it is cut short it holds the leading digits, so the number read is never above what was
    // really confirmed.
    int64_t confirmed = 0;
    std::ifstream(progress) >> confirmed;
    std::string warning;
    auto store = LeaderboardStore::open(path, &warning);
    EXPECT_EQ(warning, "");
    auto best = store->entryOf(kBoard, "ann");
    ASSERT_TRUE(best.has_value());
    // The file may be one ahead: if the child is killed after submitting 42 but before noting it,
    // confirmed is 41 and the best is 42.
    EXPECT_GE(best->value, confirmed);
    EXPECT_TRUE(store->submit(kBoard, "ann", best->value + 1));
}

// Killed with its scores still in the log, then the file deleted to start afresh: the new board is
// empty, not the old one replayed from the log left beside it (the board starts from an empty file,
// and SQLite drops a log it finds beside one).
TEST_F(LeaderboardStoreTest, ALogLeftBesideADeletedFileIsNotTakenIntoTheNewOne) {
    const std::string path = dir / "leaderboard.sqlite3";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = LeaderboardStore::open(path, nullptr);
        if (!store->submit(kBoard, "ann", 9000)) _exit(3);
        // SIGKILL runs no destructors, so the store is not closed. A normal close of the last
        // connection would fold the log into the database and delete it.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    // Without a log left behind, the checks below would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    std::filesystem::remove(path);
    auto store = LeaderboardStore::open(path, nullptr);
    EXPECT_FALSE(store->entryOf(kBoard, "ann").has_value());
    EXPECT_TRUE(store->submit(kBoard, "bob", 10));
    EXPECT_EQ(store->top(kBoard, 10), (std::vector<LeaderboardEntry>{{1, "bob", 10}}));
}

TEST_F(LeaderboardStoreTest, TheOutboxKeepsEachReportOnceOldestFirstAcrossOpenings) {
    const std::string path = dir / "leaderboard.sqlite3";
    {
        auto store = LeaderboardStore::open(path, nullptr);
        EXPECT_TRUE(store->addToOutbox({"first-report", kBoard, 9000}));
        EXPECT_TRUE(store->addToOutbox({"second-report", kBoard, 4000}));
        // The id decides: repeating it succeeds but neither adds a second row nor moves the report
        // behind the second one, as the list read after reopening shows.
        EXPECT_TRUE(store->addToOutbox({"first-report", kBoard, 9000}));  // handed over again
    }
    auto store = LeaderboardStore::open(path, nullptr);
    EXPECT_EQ(store->outbox(), (std::vector<gamesvc::OutboxReport>{{"first-report", kBoard, 9000},
                                                                    {"second-report", kBoard, 4000}}));
    EXPECT_TRUE(store->removeFromOutbox("first-report"));
    EXPECT_EQ(store->outbox(), (std::vector<gamesvc::OutboxReport>{{"second-report", kBoard, 4000}}));
}

// Files written before the shared board existed have no outbox: opening one adds it and keeps
// what the file held.
TEST_F(LeaderboardStoreTest, AFileFromBeforeTheOutboxGainsOneAndKeepsItsScores) {
    const std::string path = dir / "leaderboard.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL,"
                           " reached INTEGER NOT NULL, PRIMARY KEY (leaderboard, player)) WITHOUT ROWID;"
                           "CREATE TABLE pending (id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, value INTEGER NOT NULL);"
                           "CREATE TABLE profile (name TEXT NOT NULL);"
                           "INSERT INTO scores VALUES ('board', 'ann', 5000, 1);"
                           "PRAGMA application_id = 1112755298; PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string warning;
    auto store = LeaderboardStore::open(path, &warning);
    // Adding the table is silent; a warning here would mean the file had been taken for a damaged
    // or foreign one.
    EXPECT_EQ(warning, "");
    EXPECT_EQ(store->entryOf(kBoard, "ann"), (LeaderboardEntry{1, "ann", 5000}));
    EXPECT_TRUE(store->addToOutbox({"kept-report", kBoard, 5000}));
    EXPECT_EQ(store->outbox().size(), 1u);
}

}  // namespace
