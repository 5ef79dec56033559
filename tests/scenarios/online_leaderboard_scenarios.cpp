// Whole runs of the real game with the shared leaderboard on a private Redis: two players on two
// devices see one board in the right order, and a game killed during a report loses nothing and
// gets nothing counted twice.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/prefs.hpp"
#include "tests/support/leaderboard_service.hpp"
#include "tests/support/run_game.hpp"

namespace {

using nlohmann::json;
using testing_support::runGame;

// Waits for the client's network work; the game itself never does.
constexpr const char* kSettle = "call GooglePlayAPI.Settle 10\n";

// Signs in as `player` on a device of their own, survives `seconds`, loses and closes the panel.
std::string playAs(const std::string& player, int seconds) {
    // The first Settle lets the sign-in finish before play is pressed, the second lets the report
    // go out before reportsWaiting is read. The single frame before the close click gives the new
    // panel time to start. The name is pasted between quotes without escaping, so it must not
    // contain a quote itself. With 12 seconds the time on the board starts with 0:12.
    return "wait 3.1\n"
           "call GooglePlayAPI.SetPlayerName \"" + player + "\"\n"
           "call GooglePlayAPI.SignIn\n" + kSettle +
           "click PlayButton\n"
           "wait " + std::to_string(seconds) + "\n"
           "call PlayerHealth.DamagePlayer 100\n"
           "frames 1\n"
           "click ScorePanel/CloseButton\n"
           "wait 7\n" + kSettle +
           "expect GooglePlayAPI.reportsWaiting == 0\n";
}

// Expecting the status "world" before reading the rows makes sure they come from the shared board.
// The Settle line is written out again because kSettle is a pointer, and only literals join by
// standing side by side.
constexpr const char* kOpenTheBoard =
    "click LeaderboardButton\n"
    "call GooglePlayAPI.Settle 10\n"
    "frames 1\n"
    "expect LeaderboardScreen.status == \"world\"\n"
    "get LeaderboardScreen.rows\n";

// Looks for a printed row that begins with the given text. The leading quote ties the match to the
// start of the row: without it, "1 Ann" would also be found inside "11 Ann". The end stays open,
// so callers can leave out the milliseconds.
bool shows(const testing_support::GameRun& r, const std::string& row) {
    return r.out.find("\"" + row) != std::string::npos;
}

TEST(SharedLeaderboardScenario, TwoPlayersOnTwoDevicesSeeOneBoardInOrder) {
    testing_support::LeaderboardService service;
    service.start();
    // Each folder holds one prefs file and so stands for one device; the service is all that the
    // two share.
    testing_support::TempFolder ann, bob;
    auto flags = [&](const testing_support::TempFolder& device) {
        return std::vector<std::string>{"--prefs", device.file("prefs.sqlite3"), "--ads", "unready", "--leaderboard",
                                        service.url()};
    };
    auto first = runGame(playAs("Ann", 12), flags(ann));
    ASSERT_EQ(first.exitCode, 0) << first.err << first.out;
    EXPECT_NE(first.err.find("[info] GOOGLE Reported score to leaderboard True"), std::string::npos) << first.err;

    // Bob plays and opens the board in the same run, so his own fresh score must already be in it.
    // Ann's 12 s rank above his 6 s: the longer survival comes first.
    auto second = runGame(playAs("Bob", 6) + kOpenTheBoard, flags(bob));
    ASSERT_EQ(second.exitCode, 0) << second.err << second.out;
    EXPECT_TRUE(shows(second, "1 Ann 0:12.")) << second.out;
    EXPECT_TRUE(shows(second, "2 Bob 0:06.")) << second.out;
    EXPECT_TRUE(shows(second, "you 2 0:06.")) << second.out;

    // Ann's device only ever held Ann's time: Bob's comes from the shared board.
    auto again = runGame(std::string("wait 3.1\n") + kSettle + kOpenTheBoard, flags(ann));
    ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
    EXPECT_TRUE(shows(again, "1 Ann 0:12.")) << again.out;
    EXPECT_TRUE(shows(again, "2 Bob 0:06.")) << again.out;
    // This run never signs in by script, so the "you" row also shows that the device remembered
    // its player.
    EXPECT_TRUE(shows(again, "you 1 0:12.")) << again.out;
}

// Stands between the game and the service, passing everything on, except that it can kill the
// game when a report arrives: before the service sees it, or after the service has recorded it
// but before the game hears back.
class KillingProxy {
public:
    enum class Mode { Pass, KillBeforeService, KillAfterService };

    // The port is bound before the thread starts, so url() is valid as soon as the constructor
    // returns. Listening blocks until stop() is called and therefore needs a thread of its own.
    explicit KillingProxy(int servicePort) : servicePort_(servicePort) {
        server_.Post(".*", [this](const httplib::Request& q, httplib::Response& s) { forward(q, s); });
        server_.Get(".*", [this](const httplib::Request& q, httplib::Response& s) { forward(q, s); });
        port_ = server_.bind_to_any_port("127.0.0.1");  // listening from here: early callers queue
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: join() waits for the listening call to return, which it does only after
    // stop(). Leaving out the join would end the program, as a std::thread may not be destroyed
    // while joinable.
    ~KillingProxy() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void arm(Mode mode, int pid) {
        mode_ = mode;
        pid_ = pid;
    }
    struct Report {
        std::string reportId;
        json answer;  // null when the game was killed first
    };
    // Returns a copy made under the lock, because the server's threads may still be adding to the
    // list.
    std::vector<Report> reports() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }

private:
    void forward(const httplib::Request& q, httplib::Response& s) {
        const bool report = q.method == "POST" && q.path.find("/scores") != std::string::npos;
        // Read once and kept: record() sets mode_ back to Pass, so the check after the service has
        // answered would miss its case if it read the member again. Requests other than reports
        // pass through even when the proxy is armed.
        const Mode mode = report ? mode_.load() : Mode::Pass;
        if (mode == Mode::KillBeforeService) {
            record(q, nullptr);
            ::kill(pid_, SIGKILL);
            s.status = 503;
            return;
        }
        // Each request gets its own client, so handlers running at the same time share no
        // connection.
        httplib::Client service("127.0.0.1", servicePort_);
        httplib::Headers headers;
        // The player's identity and signature travel in these headers, so they have to reach the
        // service unchanged along with the body.
        for (const char* h : {"X-Player-Id", "X-Timestamp", "X-Nonce", "X-Signature"})
            if (q.has_header(h)) headers.emplace(h, q.get_header_value(h));
        std::string path = q.path;
        for (auto it = q.params.begin(); it != q.params.end(); ++it)
            path += (it == q.params.begin() ? "?" : "&") + it->first + "=" + it->second;
        auto r = q.method == "POST" ? service.Post(path.c_str(), headers, q.body, "application/json")
                                    : service.Get(path.c_str(), headers);
        // No answer from the service: the game gets a 502 and the attempt is not recorded, so it
        // would be missing from reports().
        if (!r) {
            s.status = 502;
            return;
        }
        // Recorded before the kill, so the test can still read what the service answered although
        // the game never does. Parsing without exceptions keeps a malformed answer from throwing
        // in the handler.
        if (report) record(q, json::parse(r->body, nullptr, false));
        if (mode == Mode::KillAfterService) {
            ::kill(pid_, SIGKILL);
            s.status = 503;
            return;
        }
        s.status = r->status;
        s.set_content(r->body, "application/json");
    }
    void record(const httplib::Request& q, json answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({json::parse(q.body, nullptr, false).value("reportId", ""), std::move(answer)});
        // This makes the resend at the next start go through, although the proxy is never disarmed
        // by the test.
        mode_ = Mode::Pass;  // only the first report is cut off
    }

    int servicePort_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Atomic because the test's thread sets mode and pid while the server's threads read them;
    // mutex_ guards only the list of reports.
    std::atomic<Mode> mode_{Mode::Pass};
    std::atomic<int> pid_{-1};
    std::mutex mutex_;
    std::vector<Report> reports_;
};

struct KillCase {
    const char* name;
    KillingProxy::Mode mode;
    // Also the expected "duplicate" flag in the answer to the second report.
    bool serviceSawTheFirst;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillDuringAReportScenario : public ::testing::TestWithParam<KillCase> {};

// Both runs use the same prefs file and proxy. The first is killed in the middle of its report;
// the second reports nothing new by script, so what arrives then was kept on the device.
TEST_P(KillDuringAReportScenario, TheScoreArrivesOnceAtTheNextStart) {
    testing_support::LeaderboardService service;
    service.start();
    KillingProxy proxy(service.port());
    testing_support::TempFolder device;
    const std::vector<std::string> flags{"--prefs", device.file("prefs.sqlite3"), "--leaderboard", proxy.url()};

    testing_support::StartedGame killed(std::string("wait 3.1\n") + kSettle +
                                            "call GooglePlayAPI.ReportScore 12.5\n" + kSettle + "quit\n",
                                        flags);
    // The process id exists only once the game has started, so the arming comes after the start,
    // and it must happen before the report reaches the proxy.
    proxy.arm(GetParam().mode, killed.pid());
    testing_support::GameRun first = killed.wait();
    // 128 plus the signal number, 137 here, shows that the game was really killed and did not get
    // as far as its quit line.
    ASSERT_EQ(first.exitCode, 128 + SIGKILL) << first.err << first.out;

    auto next = runGame(std::string("wait 3.1\n") + kSettle + "expect GooglePlayAPI.reportsWaiting == 0\n", flags);
    ASSERT_EQ(next.exitCode, 0) << next.err << next.out;

    std::vector<KillingProxy::Report> reports = proxy.reports();
    ASSERT_EQ(reports.size(), 2u);
    // The id has to survive the kill, since it is what lets the service recognise a report it has
    // already recorded.
    EXPECT_EQ(reports[1].reportId, reports[0].reportId) << "the same report, under its own id";
    EXPECT_EQ(reports[1].answer.value("duplicate", false), GetParam().serviceSawTheFirst) << reports[1].answer;
    EXPECT_EQ(service.keys("lb:survival:report:*").size(), 1u);
    EXPECT_EQ(service.keys("lb:player:*").size(), 1u) << "the account outlived the kill";
    httplib::Client http("127.0.0.1", service.port());
    // Asks the service directly, past the proxy, for what the board finally holds: one entry of
    // 12.5 s, stored as 12500 ms, in both cases.
    json top = json::parse(http.Get("/v1/boards/survival/top")->body);
    ASSERT_EQ(top["entries"].size(), 1u) << top;
    EXPECT_EQ(top["entries"][0]["timeMs"], 12500);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KillDuringAReportScenario,
    ::testing::Values(KillCase{"BeforeTheServiceSawIt", KillingProxy::Mode::KillBeforeService, false},
                      KillCase{"AfterTheServiceRecordedIt", KillingProxy::Mode::KillAfterService, true}),
    [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

struct SourceCase {
    const char* name;
    const char* flag;        // --leaderboard, or null
    const char* preference;  // the LeaderboardUrl preference, or null
    const char* used;        // the service the game reports to
    const char* warning;     // part of a warning on standard error, or null
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class LeaderboardSourceScenario : public ::testing::TestWithParam<SourceCase> {};

// Checks only which address the game chooses, not that a report arrives, so nothing needs to
// listen on the ports in the table.
TEST_P(LeaderboardSourceScenario, TheFlagWinsOverThePreferenceAndABadOneLeavesTheDevicesBoard) {
    const SourceCase& c = GetParam();
    testing_support::TempFolder device;
    const std::string prefs = device.file("prefs.sqlite3");
    // Written before the game starts, so that it finds the preference already stored.
    if (c.preference) engine::PrefStore::open(prefs, nullptr)->setString("LeaderboardUrl", c.preference);
    std::vector<std::string> flags{"--prefs", prefs, "--services", "offline"};
    if (c.flag) flags.insert(flags.end(), {"--leaderboard", c.flag});
    auto r = runGame("wait 3.1\nexpect GooglePlayAPI.leaderboardService == \"" + std::string(c.used) + "\"\n", flags);
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    // Rows without a warning do not check that standard error is free of one.
    if (c.warning) {
        EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
}

// FlagOverPreference gives the two sources different ports, 7 and 9, so the result tells which one
// won. BadPreference must end with the same service value as Neither, plus the warning that names
// the refused address.
INSTANTIATE_TEST_SUITE_P(
    Table, LeaderboardSourceScenario,
    ::testing::Values(SourceCase{"Neither", nullptr, nullptr, "", nullptr},
                      SourceCase{"Flag", "http://127.0.0.1:9", nullptr, "http://127.0.0.1:9", nullptr},
                      SourceCase{"Preference", nullptr, "http://127.0.0.1:9", "http://127.0.0.1:9", nullptr},
                      SourceCase{"FlagOverPreference", "http://127.0.0.1:7", "http://127.0.0.1:9", "http://127.0.0.1:7", nullptr},
                      SourceCase{"BadPreference", nullptr, "http://example.com", "",
                                 "the leaderboard address 'http://example.com' is not usable"}),
    [](const ::testing::TestParamInfo<SourceCase>& i) { return std::string(i.param.name); });

}  // namespace
