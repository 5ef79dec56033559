// Drives the leaderboard service over loopback with many concurrent clients, against a private Redis
// filled with 10^4 and then 10^6 players, and prints reports per second and the p50/p99 latency of
// reports and rank queries. Bounded: a few seconds per phase, a fixed number of clients.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/leaderboard/board.hpp"
#include "services/leaderboard/redis_client.hpp"
#include "services/leaderboard/service.hpp"
#include "services/leaderboard/signature.hpp"
#include "tests/support/redis_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClients = 32;
constexpr double kPhaseSeconds = 4.0;
// Stored for each player by fill and used by run to sign the reports, so both must use this same
// value.
const std::string kSecret = "bench-secret-0123456789abcdef";

// Serves both as one client thread's private tally and as the merged total. Latencies are kept for
// successful requests only, so failures count but do not shift the percentiles.
struct Phase {
    long long done = 0, failed = 0;
    std::vector<double> latencyMs;
    double seconds = 0;
};

// Sorts the caller's vector in place and takes the element at p times the size, rounded down: for
// 150 values p99 is index 148. The clamp keeps p = 1 inside the vector, and an empty one gives 0.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Players p1..pN with a best time each, written straight into Redis in pipelined batches.
void fill(leaderboard::RedisPool& redis, int players) {
    const int batch = 5000;
    // Each batch carries two commands per player, so at most 10,000 go into one pipeline. The
    // bound players + 1 cuts the last batch short, since the ids start at 1.
    for (int first = 1; first <= players; first += batch) {
        std::vector<std::vector<std::string>> cmds;
        for (int i = first; i < std::min(players + 1, first + batch); ++i) {
            const std::string id = "p" + std::to_string(i);
            cmds.push_back({"HSET", "lb:player:" + id, "name", "Player " + std::to_string(i), "secret", kSecret});
            // The stride spreads the times over 1000 to 3,000,999 ms out of id order; player 1
            // gets 8919. As 7919 shares no factor with 3,000,000, a million players get a million
            // different times.
            cmds.push_back({"ZADD", "lb:survival:scores",
                            std::to_string(leaderboard::Board::packScore(1000 + (i * 7919LL) % 3'000'000, 1'790'000'000)), id});
        }
        redis.pipeline(cmds);
    }
    redis.command({"SET", "lb:players:next", std::to_string(players)});
}

// `clients` threads send for the phase's time; `reports` picks signed reports or rank queries.
Phase run(int port, int players, bool reports, int phase) {
    std::atomic<bool> stop{false};
    // One slot per thread, written by that thread alone and read only after the joins, so no lock
    // is needed. The vector is sized up front and must not grow while the threads run.
    std::vector<Phase> per(kClients);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            // Each thread keeps one connection open, so the latencies are not dominated by
            // connecting anew for each request. Without no-delay, small writes could wait for an
            // earlier acknowledgement.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            unsigned long long n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                ++n;
                // Always lands in 1..players, so the id is one that fill has written. With 10,000
                // players client 0 begins at p7920 and client 1 at p7923.
                const int who = 1 + static_cast<int>((static_cast<unsigned long long>(c) * 1000003ULL + n * 7919ULL) %
                                                     static_cast<unsigned long long>(players));
                const std::string id = "p" + std::to_string(who);
                // Taken before the body is built and signed, so a report's latency includes that
                // client-side work too.
                const auto t0 = Clock::now();
                auto send = [&]() -> httplib::Result {
                if (reports) {
                    const std::string path = "/v1/boards/survival/scores";
                    // Phase, client and request number together keep each report id different,
                    // even though n starts again from 1 in the next phase.
                    const std::string body = nlohmann::json{{"reportId", "bench-" + std::to_string(phase) + "-" + std::to_string(c) + "-" + std::to_string(n)},
                                                            {"timeMs", 1000 + static_cast<long long>(n % 4'000'000)}}.dump();
                    // The timestamp is wall-clock time in seconds, while latencies use the steady
                    // clock, which a clock adjustment cannot move.
                    const std::string ts = std::to_string(
                        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
                    char nonce[40];
                    // Fixed-width hex fields of 2, 6 and 16 digits, 24 characters and the
                    // terminator in a buffer of 40. Phase 1, client 3, request 10 gives
                    // 01000003000000000000000a.
                    std::snprintf(nonce, sizeof nonce, "%02x%06x%016llx", phase, c, n);
                    // The signed text is built from the very strings that are sent; changing path,
                    // timestamp, nonce or body after signing would leave the signature covering
                    // something else.
                    httplib::Headers h{{"X-Player-Id", id}, {"X-Timestamp", ts}, {"X-Nonce", nonce},
                                       {"X-Signature", leaderboard::sign(kSecret, leaderboard::signedText("POST", path, ts, nonce, body))}};
                    return client.Post(path.c_str(), h, body, "application/json");
                }
                return client.Get(("/v1/boards/survival/players/" + id).c_str());
                };
                const httplib::Result r = send();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // An empty result means that no response came back, so it is tested before the
                // status is read.
                if (r && r->status == 200) {
                    ++per[c].done;
                    per[c].latencyMs.push_back(ms);
                } else {
                    // Only the first two failures of each client are printed, at most 64 lines a
                    // phase, while all of them are counted.
                    if (++per[c].failed <= 2)
                        std::fprintf(stderr, "  failed: %s\n", r ? (std::to_string(r->status) + " " + r->body).c_str()
                                                               : httplib::to_string(r.error()).c_str());
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kPhaseSeconds));
    stop = true;
    for (auto& t : threads) t.join();
    Phase all;
    // Measured after the joins, because requests in flight at the stop still finish and are
    // counted. Dividing by the nominal 4 s would overstate the rate.
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& p : per) {
        all.done += p.done;
        all.failed += p.failed;
        all.latencyMs.insert(all.latencyMs.end(), p.latencyMs.begin(), p.latencyMs.end());
    }
    return all;
}

}  // namespace

int main() {
    testing_support::RedisServer redisServer;
    leaderboard::ServiceConfig c;
    // Port 0 lets the system choose a free port; bind() returns the one chosen, so it runs before
    // the clients are started.
    c.listenPort = 0;
    c.redisPort = redisServer.port();
    c.threads = 2 * kClients;  // the server holds a thread per open connection, a phase's and the next's
    c.logRequests = false;
    // The target of 10,000 reports a second is 600,000 a minute, which stays below this setting.
    c.reportsPerMinute = 1'000'000;
    std::ostringstream quiet;
    leaderboard::Service service(c, quiet);
    const int port = service.bind();
    std::thread server([&] { service.serve(); });
    leaderboard::RedisPool redis("127.0.0.1", redisServer.port(), 2);

    std::printf("leaderboard over loopback: %d clients, %.0f s a phase, %d service threads, %u cores\n", kClients,
                kPhaseSeconds, c.threads, std::thread::hardware_concurrency());
    bool met = true;
    int filled = 0;
    for (int players : {10'000, 1'000'000}) {
        const auto t0 = Clock::now();
        fill(redis, players);  // the second fill adds to the first
        filled = players;
        std::printf("board of %d players (filled in %.1f s)\n", filled,
                    std::chrono::duration<double>(Clock::now() - t0).count());
        // The two report runs need different phase numbers, as these go into the report ids and
        // nonces. Rank queries use neither, so they pass 0.
        Phase rep = run(port, players, true, players > 10000 ? 2 : 1);
        const double rate = static_cast<double>(rep.done) / rep.seconds;
        const double r50 = percentile(rep.latencyMs, 0.5), r99 = percentile(rep.latencyMs, 0.99);
        std::printf("  reports:     %8.0f per second, p50 %.2f ms, p99 %.2f ms, %lld failed\n", rate, r50, r99, rep.failed);
        Phase rank = run(port, players, false, 0);
        const double q50 = percentile(rank.latencyMs, 0.5), q99 = percentile(rank.latencyMs, 0.99);
        std::printf("  rank query:  %8.0f per second, p50 %.2f ms, p99 %.2f ms, %lld failed\n",
                    static_cast<double>(rank.done) / rank.seconds, q50, q99, rank.failed);
        if (players == 1'000'000) {
            // Only the larger board decides the exit code, and a single failed request in either
            // of its phases misses the target.
            const bool ok = rate >= 10'000 && r99 < 10 && q99 < 10 && rep.failed == 0 && rank.failed == 0;
            std::printf("  target at 10^6 players (>= 10000 reports/s, p99 < 10 ms): %s\n", ok ? "met" : "NOT met");
            met = met && ok;
        }
    }
    // The stop has to come before the join, which waits for serve() to return.
    service.stop();
    server.join();
    return met ? 0 : 1;
}
