// The leaderboard service against a real Redis: registration, the best time kept, ties, ranks at the
// edges, signatures (bad, stale, replayed), bad bodies, the rate limit, idempotent reports, outages.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/leaderboard/board.hpp"
#include "services/leaderboard/service.hpp"
#include "services/leaderboard/signature.hpp"
#include "tests/support/redis_server.hpp"

namespace {

using nlohmann::json;

// The service's clock starts here and moves when a test adds to it, so time limits can be tested
// to the second without waiting.
constexpr int64_t kStart = 1'790'000'000;  // a Unix time in 2026

// Runs the real service on a thread of this process, with its own Redis for each test, and talks
// to it over HTTP. A test calls start(), lets players join, sends signed reports and reads the
// boards back; TearDown() ends the thread.
class LeaderboardService : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp(), because the rate limit has to be known when
    // the service is built.
    void start(int reportsPerMinute = 30) {
        leaderboard::ServiceConfig c;
        // Port 0 lets the system pick a free one, which bind() returns, so tests running side by
        // side do not collide.
        c.listenPort = 0;
        c.redisPort = redis.port();
        c.reportsPerMinute = reportsPerMinute;
        c.threads = 2;
        // The service reads the time through this function from its own threads while the test
        // moves it, which is why the clock is atomic.
        service = std::make_unique<leaderboard::Service>(c, log, [this] { return clock.load(); });
        port = service->bind();
        ASSERT_GT(port, 0);
        // serve() holds its thread until stop() is called. The port is bound before that, so the
        // client below already knows where to connect.
        server = std::thread([this] { service->serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Tries up to 100 times, 10 ms apart, until the server answers. Any answer ends the loop,
        // whatever its status, since a result is false just when no response came.
        for (int i = 0; i < 100 && !client->Get("/healthz"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // stop() has to come first, as join() would otherwise wait forever for serve() to return. Both
    // checks cover a start() that gave up early. A thread still joinable at its destruction would
    // end the whole test program.
    void TearDown() override {
        if (service) service->stop();
        if (server.joinable()) server.join();
    }

    struct Player {
        std::string id, secret;
    };
    // Registers a player and keeps the secret from the answer, which is needed to sign that
    // player's reports.
    Player join(const std::string& name) {
        auto r = client->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
        EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
        json j = json::parse(r->body);
        return {j["id"], j["secret"]};
    }

    // status is -1 if no answer came at all, and body is a discarded JSON value if the answer was
    // not JSON.
    struct Sent {
        int status = 0;
        json body;
    };
    // A signed report; the nonce and the report id are fresh unless given.
    Sent report(const Player& p, int64_t timeMs, std::string reportId = "", std::string nonce = "",
                int64_t signedAt = 0, const std::string& secret = "") {
        // Static, so ids and nonces stay distinct across all reports of the process. A repeated
        // nonce would be refused as a replay and a repeated report id taken for a duplicate.
        static int counter = 0;
        ++counter;
        if (reportId.empty()) reportId = "report-" + std::to_string(counter);
        if (nonce.empty()) nonce = "00000000000000" + std::to_string(100 + counter);
        const std::string body = json{{"reportId", reportId}, {"timeMs", timeMs}}.dump();
        // Zero and the empty string stand for "use the default": the current clock and the
        // player's own secret. Tests pass other values to send a stale time or a wrong signature.
        return sendSigned(p.id, body, nonce, signedAt ? signedAt : clock.load(), secret.empty() ? p.secret : secret);
    }
    // Takes the body as finished text, so a test can sign and send something that is not valid
    // JSON. The bytes signed are exactly the bytes sent.
    Sent sendSigned(const std::string& id, const std::string& body, const std::string& nonce, int64_t at,
                    const std::string& secret) {
        // One string for both the signed text and the request, as the signature covers the path.
        const std::string path = "/v1/boards/survival/scores";
        const std::string ts = std::to_string(at);
        httplib::Headers h{{"X-Player-Id", id},
                           {"X-Timestamp", ts},
                           {"X-Nonce", nonce},
                           {"X-Signature", leaderboard::sign(secret, leaderboard::signedText("POST", path, ts, nonce, body))}};
        auto r = client->Post(path.c_str(), h, body, "application/json");
        if (!r) return {-1, {}};
        // Parses without exceptions: a body that is not JSON gives a discarded value, which the
        // caller's checks can report.
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    // Checks the status as well, so a call whose result is dropped is a test of the status alone.
    json get(const std::string& path, int expectStatus = 200) {
        auto r = client->Get(path.c_str());
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, expectStatus) << path << ": " << r->body;
        return json::parse(r->body, nullptr, false);
    }

    // Members are destroyed in reverse order, so Redis, the log and the clock outlive the service
    // that uses them. Keep them declared before it.
    testing_support::RedisServer redis;
    std::ostringstream log;
    std::atomic<int64_t> clock{kStart};
    std::unique_ptr<leaderboard::Service> service;
    std::thread server;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
};

// A longer survival is the better time: 3000 after 5000 changes nothing, and 8000 replaces it.
TEST_F(LeaderboardService, AReportKeepsTheBestTimeAndAWorseOneIsIgnored) {
    start();
    Player a = join("Ada");
    Sent first = report(a, 5000);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["improved"], true);
    EXPECT_EQ(first.body["rank"], 1);
    Sent worse = report(a, 3000);
    EXPECT_EQ(worse.body["improved"], false);
    EXPECT_EQ(worse.body["bestMs"], 5000);
    EXPECT_EQ(report(a, 8000).body["bestMs"], 8000);
    json me = get("/v1/boards/survival/players/" + a.id);
    EXPECT_EQ(me["timeMs"], 8000);
    EXPECT_EQ(me["name"], "Ada");
    EXPECT_NE(log.str().find("\"path\":\"/v1/boards/survival/scores\""), std::string::npos) << log.str();
}

// The players join in the order a, b, c, but b reports 7000 ten seconds before a. The expected
// order b, a, c therefore cannot come from the order of registration. c is last for being 1 ms
// short, not for being late.
TEST_F(LeaderboardService, TiesRankWhoeverReachedTheTimeFirst) {
    start();
    Player a = join("First"), b = join("Second"), c = join("Later");
    report(b, 7000);  // b gets there first
    clock += 10;
    report(a, 7000);
    clock += 10;
    report(c, 6999);
    json top = get("/v1/boards/survival/top?n=10");
    ASSERT_EQ(top["entries"].size(), 3u);
    EXPECT_EQ(top["entries"][0]["id"], b.id);
    EXPECT_EQ(top["entries"][1]["id"], a.id);
    EXPECT_EQ(top["entries"][2]["id"], c.id);
    EXPECT_EQ(top["entries"][1]["timeMs"], 7000);
    EXPECT_EQ(top["players"], 3);
}

// Seven players get 1000 to 7000 ms, so P6 has rank 1, P3 rank 4 and P0 rank 7. A span of 2 gives
// up to two neighbours on each side; at an edge the list gets shorter and does not fill up from
// the other side.
TEST_F(LeaderboardService, AroundAPlayerStopsAtTheBoardsEdges) {
    start();
    std::vector<Player> players;
    for (int i = 0; i < 7; ++i) {
        players.push_back(join("P" + std::to_string(i)));
        report(players.back(), 1000 * (i + 1));  // P6 is best
    }
    auto ranks = [&](const Player& p, int span) {
        std::vector<int> out;
        // Kept in a variable because looping over ["entries"] of the returned temporary would
        // leave a dangling reference.
        const json answer = get("/v1/boards/survival/players/" + p.id + "/around?span=" + std::to_string(span));
        for (auto& e : answer["entries"]) out.push_back(e["rank"]);
        return out;
    };
    EXPECT_EQ(ranks(players[6], 2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranks(players[0], 2), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ranks(players[3], 1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(ranks(players[3], 0), (std::vector<int>{4}));
    // Registered but without a report, so this player is not on the board and the lookup gives
    // 404.
    Player none = join("Nobody");
    get("/v1/boards/survival/players/" + none.id + "/around", 404);
    get("/v1/boards/survival/top?n=0", 400);
    get("/v1/boards/other/top", 404);
}

TEST_F(LeaderboardService, ForgedStaleAndReplayedReportsAreRefused) {
    start();
    Player a = join("Ada"), b = join("Bob");
    EXPECT_EQ(report(a, 5000, "", "", 0, b.secret).status, 401);           // signed with another secret
    // The shifted time goes into both the header and the signature, so the signature itself is
    // right and the 301 s are the one reason for the refusal.
    EXPECT_EQ(report(a, 5000, "", "", kStart - 301).status, 401);          // too old
    EXPECT_EQ(report(a, 5000, "", "", kStart + 301).status, 401);          // from the future
    EXPECT_EQ(report({"p999999", a.secret}, 5000).status, 401);            // unknown player
    Sent ok = report(a, 5000, "report-replay-1", "abcdef0123456789");
    EXPECT_EQ(ok.status, 200);
    // The report id and the time are new, so the nonce alone makes this a replay with 409, not a
    // duplicate report.
    Sent replay = report(a, 9000, "report-replay-2", "abcdef0123456789");   // same nonce
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(replay.body["error"]["code"], "replayed");
    // A body changed after signing does not verify.
    const std::string body = json{{"reportId", "report-tamper"}, {"timeMs", 1000}}.dump();
    const std::string path = "/v1/boards/survival/scores", ts = std::to_string(kStart), nonce = "1111222233334444";
    httplib::Headers h{{"X-Player-Id", a.id}, {"X-Timestamp", ts}, {"X-Nonce", nonce},
                       {"X-Signature", leaderboard::sign(a.secret, leaderboard::signedText("POST", path, ts, nonce, body))}};
    // Signed for 1000 ms but sent with 86,000,000, which is still under a day. The refusal must
    // therefore come from the signature, with 401, and not from the range check, with 400.
    auto r = client->Post(path.c_str(), h, json{{"reportId", "report-tamper"}, {"timeMs", 86'000'000}}.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    // None of the refused reports may have touched the stored best.
    EXPECT_EQ(get("/v1/boards/survival/players/" + a.id)["timeMs"], 5000);
}

TEST_F(LeaderboardService, OversizeAndMalformedBodiesAreRefusedWithJsonErrors) {
    start();
    Player a = join("Ada");
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // 86,400,001 is one millisecond more than 24 x 60 x 60 x 1000. The oversize body has a valid
    // id and time, so its padding is what earns the 413.
    const Case cases[] = {
        {"not JSON", "{timeMs: 5}", 400},
        {"an array", "[1,2]", 400},
        {"no time", json{{"reportId", "report-abc-1"}}.dump(), 400},
        {"zero time", json{{"reportId", "report-abc-2"}, {"timeMs", 0}}.dump(), 400},
        {"negative time", json{{"reportId", "report-abc-3"}, {"timeMs", -5}}.dump(), 400},
        {"a day and more", json{{"reportId", "report-abc-4"}, {"timeMs", 86'400'001}}.dump(), 400},
        {"a fraction", json{{"reportId", "report-abc-5"}, {"timeMs", 12.5}}.dump(), 400},
        {"a short report id", json{{"reportId", "x"}, {"timeMs", 10}}.dump(), 400},
        {"oversize", json{{"reportId", "report-abc-6"}, {"timeMs", 10}, {"pad", std::string(5000, 'x')}}.dump(), 413},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case is properly signed with a nonce of its own, so that a 401 or 409 cannot hide
        // the status under test.
        Sent s = sendSigned(a.id, c.body, "feedface0000000" + std::to_string(n++), kStart, a.secret);
        EXPECT_EQ(s.status, c.status) << c.what;
        EXPECT_TRUE(s.body.is_object() && s.body.contains("error")) << c.what << ": " << s.body;
    }
    // Names as raw bodies, so the bad bytes reach the service unchanged.
    for (const std::string& body : {std::string(R"({"name":""})"), std::string(R"({"name":"Tab\tName"})"),
                                    "{\"name\":\"" + std::string(25, 'a') + "\"}", std::string("{\"name\":\"\xff\xfe\"}"),
                                    std::string(R"({"name":" padded"})"), std::string(R"({"name":7})")}) {
        auto r = client->Post("/v1/players", body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << body;
    }
    // Letters outside ASCII are allowed, though they take several bytes each in UTF-8.
    EXPECT_TRUE(leaderboard::validPlayerName("Ölçü Ağa"));
    EXPECT_TRUE(leaderboard::validPlayerName("日本語の名前"));
}

// With a limit of 3, the fourth report at the same clock time gets 429, and moving the clock by 60
// s lets the next one through.
TEST_F(LeaderboardService, APlayerSendingTooFastIsToldToWaitAMinute) {
    start(3);
    Player a = join("Ada");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(report(a, 1000 + i).status, 200);
    Sent fourth = report(a, 2000);
    EXPECT_EQ(fourth.status, 429);
    EXPECT_EQ(fourth.body["error"]["code"], "rate_limited");
    clock += 60;
    EXPECT_EQ(report(a, 2000).status, 200);
}

// The second report has a fresh nonce, so it is not a replay. Its id decides: the answer is a
// success marked as duplicate, and the 9000 in it is ignored in favour of the stored 5000.
TEST_F(LeaderboardService, TheSameReportSentAgainIsRecordedOnce) {
    start();
    Player a = join("Ada");
    Sent first = report(a, 5000, "report-once-1");
    EXPECT_EQ(first.body["duplicate"], false);
    // The client's retry: a new signature, the same report id, even a different body.
    Sent again = report(a, 9000, "report-once-1");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["duplicate"], true);
    EXPECT_EQ(again.body["bestMs"], 5000);
    EXPECT_EQ(get("/v1/boards/survival/players/" + a.id)["timeMs"], 5000);
}

// The first health check shows that Redis was reachable, so the 503 answers that follow come from
// its loss.
TEST_F(LeaderboardService, WithRedisGoneItAnswersUnavailable) {
    start();
    Player a = join("Ada");
    EXPECT_EQ(get("/healthz")["ok"], true);
    redis.kill();
    get("/healthz", 503);
    EXPECT_EQ(report(a, 5000).status, 503);
}

// Needs neither Redis nor the service: it tests how a time and its arrival are packed into one
// sortable score.
TEST(LeaderboardScore, PackingKeepsTimesExactAndTiesInArrivalOrder) {
    using leaderboard::Board;
    // Covers both ends of the range, as a loss of precision would show first at the largest time.
    for (int64_t t : {int64_t{1}, int64_t{999}, int64_t{125'500}, leaderboard::kMaxTimeMs})
        EXPECT_EQ(Board::unpackTime(Board::packScore(t, kStart)), t);
    // The higher score ranks first, so of two equal times the one a second earlier must pack
    // higher.
    EXPECT_GT(Board::packScore(7000, kStart), Board::packScore(7000, kStart + 1));
    // One millisecond more must outweigh an arrival 100,000 s later, or late players could never
    // overtake.
    EXPECT_GT(Board::packScore(7001, kStart + 100000), Board::packScore(7000, kStart));
}

}  // namespace
