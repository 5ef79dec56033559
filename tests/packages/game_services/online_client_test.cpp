// The game-services client with a shared leaderboard, against the real service on a private Redis:
// the outbox across an outage and a restart, the account kept once and privately, an account the
// service forgot, a score it refuses, the device going offline, and the screen's shared board.
#include "packages/game_services/play_games_client.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "tests/engine/app/temp_dir.hpp"
#include "tests/support/leaderboard_service.hpp"

namespace {

using namespace std::chrono_literals;
using gamesvc::BoardStatus;
using gamesvc::PlayGamesPlatform;

// Keeps the latest call of each kind, since every call overwrites the list before it. Tests tell
// the first view of the screen from its later update by which of the two lists is filled.
struct RecordingPresenter : gamesvc::LeaderboardPresenter {
    std::vector<gamesvc::LeaderboardView> shown, refreshed;
    void show(const std::vector<gamesvc::LeaderboardView>& boards, const std::string&) override { shown = boards; }
    void refresh(const std::vector<gamesvc::LeaderboardView>& boards, const std::string&) override { refreshed = boards; }
};

// The device settings are process-wide, so they are reset before and after each test. They hold
// plain pointers to this fixture's preference store and presenter, which therefore must outlive
// the client.
class OnlineClientTest : public ::testing::Test {
protected:
    OnlineClientTest() {
        engine::log::setEcho(false);
        gamesvc::device() = {};
        gamesvc::device().storePath = dir / "leaderboard.sqlite3";
        gamesvc::device().playerName = "Ann";
        gamesvc::device().prefs = prefs.get();
        gamesvc::device().presenter = &presenter;
        // Quick retries and short timeouts: every call here is on loopback.
        gamesvc::device().retry = {20ms, 100ms};
        gamesvc::device().timeouts = {500ms, 1000ms};
    }
    ~OnlineClientTest() override {
        // The destructor body runs before the members are destroyed, so the client is shut down
        // and the pointers are cleared while the preferences, presenter and service still exist.
        PlayGamesPlatform::Shutdown();
        gamesvc::device() = {};
        engine::log::setEcho(true);
    }
    // A second call within one test stands for a restart of the game: a new start on the same
    // store and preference files.
    PlayGamesPlatform& start(const std::string& url) {
        gamesvc::device().serviceUrl = url;
        PlayGamesPlatform::InitializeInstance(gamesvc::PlayGamesClientConfiguration::Builder().Build());
        return *PlayGamesPlatform::Activate();
    }
    // Dispatches, as the frames would, until `done` holds (false after five seconds).
    static bool until(PlayGamesPlatform& client, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            // Answers reach their callbacks through dispatch, so waiting without it would never
            // see one. The condition is checked after each dispatch.
            client.dispatch();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    // Signs in and waits for the outcome; the error text, empty on success.
    static std::string signIn(PlayGamesPlatform& client) {
        // The optional keeps three outcomes apart: no answer yet, success as an empty text, and
        // failure as the reason. A timeout comes back as "no answer" and so cannot pass for
        // success.
        std::optional<std::string> error;
        client.Authenticate([&](bool ok, std::string why) { error = ok ? std::string() : why; });
        EXPECT_TRUE(until(client, [&] { return error.has_value(); }));
        return error.value_or("no answer");
    }
    // Asks the service directly instead of going through the client, so tests see what the service
    // recorded. A failed request gives a null value, whose entries then count as zero.
    nlohmann::json top() {
        httplib::Client http("127.0.0.1", service.port());
        auto r = http.Get("/v1/boards/survival/top?n=10");
        return r ? nlohmann::json::parse(r->body) : nlohmann::json();
    }

    // Members are built in this order and destroyed in reverse: the preference file lies in the
    // directory, so the directory has to come first.
    engine::test_support::TempDir dir;
    std::unique_ptr<engine::PrefStore> prefs = engine::PrefStore::open(dir / "prefs.sqlite3", nullptr);
    RecordingPresenter presenter;
    testing_support::LeaderboardService service;
};

TEST_F(OnlineClientTest, AReportMadeWhileTheServiceIsDownArrivesOnceWhenItComesBack) {
    // The client needs its address before the service runs, so the port is picked here and handed
    // to the service later.
    const int port = testing_support::freeLoopbackPort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    PlayGamesPlatform& client = start(url);
    EXPECT_NE(signIn(client).find("the leaderboard service at " + url + " cannot be reached"), std::string::npos);

    std::optional<bool> accepted;
    client.ReportScore(12500, "survival", [&](bool ok) { accepted = ok; });
    ASSERT_TRUE(until(client, [&] { return accepted.has_value(); }));
    // A false answer means only that the service has not taken the score yet; the report stays in
    // the outbox, as the next check shows.
    EXPECT_FALSE(*accepted) << "the service never saw it";
    EXPECT_EQ(client.reportsWaiting(), 1u);

    service.start(port);
    // The test makes no further call to sign in or report. The client's own retries have to
    // register the account and deliver the score.
    ASSERT_TRUE(until(client, [&] { return client.reportsWaiting() == 0; }));
    EXPECT_TRUE(client.IsAuthenticated()) << "the account was registered on the way";
    nlohmann::json board = top();
    ASSERT_EQ(board["entries"].size(), 1u) << board;
    EXPECT_EQ(board["entries"][0]["name"], "Ann");
    EXPECT_EQ(board["entries"][0]["timeMs"], 12500);

    // A later start from the same files has nothing left to send.
    PlayGamesPlatform& again = start(url);
    EXPECT_TRUE(again.settle(3s));
    // However many attempts were made, the service must hold a single report key, because a retry
    // carries the same report id.
    EXPECT_EQ(service.keys("lb:survival:report:*").size(), 1u) << "one report recorded, under one id";
}

TEST_F(OnlineClientTest, TheAccountIsRegisteredOnceAndItsSecretIsForTheOwnersEyesOnly) {
    service.start();
    EXPECT_EQ(signIn(start(service.url())), "");
    const std::string id = prefs->getString("LeaderboardAccountId");
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(prefs->getString("LeaderboardAccountSecret").size(), 64u);
    struct stat info;
    ASSERT_EQ(stat(prefs->path().c_str(), &info), 0);
    // The mask 077 picks the permission bits of the group and of others. Mode 0600 leaves 0 and
    // passes; 0644 would leave 044 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the preference file holds the secret";

    PlayGamesPlatform& next = start(service.url());
    // A plain bool with no dispatch in between: the callback has to run inside Authenticate itself
    // for the check below to hold.
    bool signedIn = false;
    next.Authenticate([&](bool ok, std::string) { signedIn = ok; });
    EXPECT_TRUE(signedIn) << "a kept account signs in at once, without the network";
    EXPECT_TRUE(next.settle(3s));
    // Still one player key after the second start, so the kept account was used and no new one
    // registered.
    EXPECT_EQ(service.keys("lb:player:*").size(), 1u);
    EXPECT_EQ(prefs->getString("LeaderboardAccountId"), id);

    // Another profile name is another player on the shared board.
    next.setPlayerName("Bea");
    EXPECT_EQ(signIn(next), "");
    // The kept account belongs to Ann, so signing in as Bea registers another one, which takes its
    // place in the preferences.
    EXPECT_NE(prefs->getString("LeaderboardAccountId"), id);
    EXPECT_EQ(prefs->getString("LeaderboardAccountName"), "Bea");
}

TEST_F(OnlineClientTest, AnAccountTheServiceNoLongerKnowsIsReplacedAndTheReportStillArrives) {
    service.start();
    // As after the service's store was reset: the device holds an account nobody knows.
    prefs->setString("LeaderboardAccountUrl", service.url());
    prefs->setString("LeaderboardAccountId", "p999999");
    // The same name the fixture gives the device; a kept account under another name would not be
    // used, and the test would miss the case it is after.
    prefs->setString("LeaderboardAccountName", "Ann");
    prefs->setString("LeaderboardAccountSecret", std::string(64, 'a'));
    PlayGamesPlatform& client = start(service.url());
    EXPECT_EQ(signIn(client), "");
    client.ReportScore(5000, "survival", nullptr);
    ASSERT_TRUE(until(client, [&] { return client.reportsWaiting() == 0; }));
    EXPECT_NE(prefs->getString("LeaderboardAccountId"), "p999999");
    nlohmann::json board = top();
    ASSERT_EQ(board["entries"].size(), 1u) << board;
    // The entry carries the replacement id, so the report was sent again under the new account and
    // not lost with the old one.
    EXPECT_EQ(board["entries"][0]["id"], prefs->getString("LeaderboardAccountId"));
    EXPECT_EQ(board["entries"][0]["timeMs"], 5000);
}

TEST_F(OnlineClientTest, AScoreTheServiceRefusesIsDroppedWithAWarningAndTheNextOneStillGoes) {
    service.start();
    PlayGamesPlatform& client = start(service.url());
    ASSERT_EQ(signIn(client), "");
    // Taken before the reports, so only log lines written from here on are searched for the
    // warning.
    uint64_t cursor = engine::log::endCursor();
    std::optional<bool> refused, accepted;
    // A day has 24 * 60 * 60 * 1000 = 86,400,000 ms, so this is one millisecond over.
    client.ReportScore(86'400'001, "survival", [&](bool ok) { refused = ok; });  // more than a day
    client.ReportScore(4000, "survival", [&](bool ok) { accepted = ok; });
    ASSERT_TRUE(until(client, [&] { return refused.has_value() && accepted.has_value(); }));
    EXPECT_FALSE(*refused);
    EXPECT_TRUE(*accepted);
    // Both reports have left the outbox, one refused and one accepted: a refusal must not be
    // retried forever or hold up the reports behind it.
    EXPECT_EQ(client.reportsWaiting(), 0u);
    bool warned = false;
    for (const std::string& line : engine::log::linesSince(cursor))
        warned = warned || (line.find("[warn]") == 0 && line.find("dropped from the outbox") != std::string::npos);
    EXPECT_TRUE(warned);
}

TEST_F(OnlineClientTest, WhileTheDeviceIsOfflineNothingGoesOutAndNothingIsLost) {
    service.start();
    // Set before the client starts, so that even its first attempt to reach the service is held
    // back.
    gamesvc::device().offline = true;
    PlayGamesPlatform& client = start(service.url());
    EXPECT_EQ(signIn(client), gamesvc::device().offlineReason);
    client.ReportScore(3000, "survival", nullptr);
    // Settled does not mean delivered: while offline this returns true although one report is
    // still waiting.
    EXPECT_TRUE(client.settle(2s));
    EXPECT_EQ(client.reportsWaiting(), 1u);
    EXPECT_TRUE(service.keys("lb:player:*").empty()) << "not even a registration went out";

    // The same client carries on without a restart, so the setting has to be read anew and not
    // just at start.
    gamesvc::device().offline = false;
    EXPECT_EQ(signIn(client), "");
    ASSERT_TRUE(until(client, [&] { return client.reportsWaiting() == 0; }));
    EXPECT_EQ(top()["entries"][0]["timeMs"], 3000);
}

TEST_F(OnlineClientTest, TheScreenShowsTheSharedBoardAndSaysWhenItFallsBackToTheDevices) {
    service.start();
    PlayGamesPlatform& client = start(service.url());
    ASSERT_EQ(signIn(client), "");
    client.ReportScore(7000, "survival", nullptr);
    ASSERT_TRUE(until(client, [&] { return client.reportsWaiting() == 0; }));
    const std::string id = prefs->getString("LeaderboardAccountId");

    client.ShowLeaderboardUI();
    ASSERT_EQ(presenter.shown.size(), 1u);
    // Checked before any dispatch: the screen opens at once in the connecting state, and the
    // shared board follows through refresh.
    EXPECT_EQ(presenter.shown[0].status, BoardStatus::Connecting);
    ASSERT_TRUE(until(client, [&] { return !presenter.refreshed.empty(); }));
    const gamesvc::LeaderboardView& world = presenter.refreshed[0];
    EXPECT_EQ(world.status, BoardStatus::World);
    // An entry of the shared board carries the account id as its fourth field; the device's own
    // entries further down leave it at its default.
    EXPECT_EQ(world.top, (std::vector<gamesvc::LeaderboardEntry>{{1, "Ann", 7000, id}}));
    EXPECT_EQ(world.own, (gamesvc::LeaderboardEntry{1, "Ann", 7000, id}));
    EXPECT_EQ(world.playerId, id);
    EXPECT_EQ(world.players, 1);

    // Only the store behind the service goes away. The service still answers, with a 503, so this
    // covers an error reply and not a refused connection.
    service.killRedis();
    // Without this the wait below would end at once on the earlier refresh. The reference taken
    // above points into this list and must not be used afterwards.
    presenter.refreshed.clear();
    client.ShowLeaderboardUI();
    ASSERT_TRUE(until(client, [&] { return !presenter.refreshed.empty(); }));
    const gamesvc::LeaderboardView& local = presenter.refreshed[0];
    EXPECT_EQ(local.status, BoardStatus::Offline);
    EXPECT_NE(local.offlineReason.find("answered 503"), std::string::npos) << local.offlineReason;
    // The score was also kept on the device when it was reported, so the fallback has something to
    // show.
    EXPECT_EQ(local.top, (std::vector<gamesvc::LeaderboardEntry>{{1, "Ann", 7000}})) << "the device's own board";
}

}  // namespace
