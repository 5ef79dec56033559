// bench_balance: how hard the wave table presses, and how long players last against it.
//
//   bench_balance [--seeds N] [--minutes M] [--no-runs] [--trace SEED]
//
// First the table: every wave a battle meets in its first M minutes (default 12), its hit points and
// its load in hit points per second of its cycle, against the standard gun's best (every tap a hit)
// and against a good player's (two taps in three hit). Then N seeds (default 10) of the idle player
// and of the bot: survival, the first enemy within tap reach, how far away the kills happen.
// --trace prints one bot run instead, every 10 s of battle: health, enemies alive and at the post, the wave.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/balance/battle_runs.hpp"
#include "bench/balance/wave_load.hpp"
#include "engine/app/log.hpp"
#include "game/core/battle_values.hpp"
#include "game/weapons/bullet_manager.hpp"

namespace {

float median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

std::string minutes(float s) {
    char b[32];
    std::snprintf(b, sizeof b, "%d:%04.1f", static_cast<int>(s) / 60, s - 60.0f * static_cast<float>(static_cast<int>(s) / 60));
    return b;
}

int argOr(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}
bool hasFlag(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == name) return true;
    return false;
}

void printTable(float untilSeconds) {
    const int damage1X = game::BattleValues{}.Damage1X;
    const auto data = game::combat::loadCombatData(game::combat::dataDirectory(), damage1X);
    const float gunBest = static_cast<float>(damage1X) / game::BulletManager{}.fireRateValue;
    const float good = gunBest * 2.0f / 3.0f;
    std::printf("gun: %.1f hp/s with every tap a hit, %.1f hp/s for a good player (2 in 3)\n", gunBest, good);
    std::printf("%5s %3s %-18s %4s %6s %7s %7s %7s %9s\n", "start", "#", "wave", "n", "hp", "place s", "cycle s",
                "hp/s", "vs good");
    // Hit points the good player has not caught up with; a dozen skeletons or so at the barricade
    // is where a run starts to end.
    constexpr float kOverrun = 600;
    float owed = 0;
    float overrunAt = -1;
    for (const bench::WaveLoad& w : bench::waveLoads(data, data.battlefield.spawnPoints.size(), untilSeconds)) {
        owed = std::max(0.0f, owed + static_cast<float>(w.hitPoints) - good * w.cycleSeconds);
        if (owed > kOverrun && overrunAt < 0) overrunAt = w.startSeconds + w.cycleSeconds;
        std::printf("%5s %3d %-18s %4d %6d %7.1f %7.1f %7.1f %8.0f%%%s\n", minutes(w.startSeconds).c_str(), w.index,
                    w.name.c_str(), w.skeletons, w.hitPoints, w.placingSeconds, w.cycleSeconds, w.loadPerSecond(),
                    100.0f * w.loadPerSecond() / good, owed > 0 ? "  behind" : "");
    }
    if (overrunAt >= 0)
        std::printf("a good player is %.0f hp behind %s after the first wave\n", kOverrun, minutes(overrunAt).c_str());
    else
        std::printf("a good player stays within %.0f hp of the table for the whole span\n", kOverrun);
}

void printRuns(const char* who, const std::vector<bench::RunFigures>& runs) {
    std::printf("\n%s:\n%6s %9s %5s %6s %6s %10s %8s %11s\n", who, "seed", "survived", "died", "waves", "kills",
                "in reach s", "peak on", "kill m p50");
    std::vector<float> survival, reach, distances;
    for (const bench::RunFigures& r : runs) {
        std::printf("%6llu %9s %5s %6d %6d %10.1f %8d %11.1f\n", static_cast<unsigned long long>(r.seed),
                    minutes(r.survivalSeconds).c_str(), r.died ? "yes" : "no", r.waves, r.kills, r.firstInReachSeconds,
                    r.peakAlive, median(r.killDistances));
        survival.push_back(r.survivalSeconds);
        reach.push_back(r.firstInReachSeconds);
        distances.insert(distances.end(), r.killDistances.begin(), r.killDistances.end());
    }
    const auto [lo, hi] = std::minmax_element(survival.begin(), survival.end());
    const float inBand = distances.empty() ? 0
                                           : 100.0f * static_cast<float>(std::count_if(distances.begin(), distances.end(), [](float d) {
                                                 return d >= 15 && d <= 35;
                                             })) / static_cast<float>(distances.size());
    std::printf("survival median %s (%s .. %s); first enemy in reach after control: median %.1f s, worst %.1f s",
                minutes(median(survival)).c_str(), minutes(*lo).c_str(), minutes(*hi).c_str(), median(reach),
                *std::max_element(reach.begin(), reach.end()));
    if (!distances.empty()) std::printf("; kills at 15-35 m: %.0f%%", inBand);
    std::printf("\n");
}

void printTrace(uint64_t seed, float untilSeconds) {
    const bench::RunFigures r = bench::runBattle(seed, true, untilSeconds, 10);
    std::printf("bot, seed %llu:\n%7s %7s %6s %8s %5s\n", static_cast<unsigned long long>(seed), "battle", "health",
                "alive", "at post", "wave");
    for (const auto& s : r.timeline)
        std::printf("%7s %7d %6d %8d %5d\n", minutes(s.battleSeconds).c_str(), s.health, s.alive, s.atThePost, s.wave);
    std::printf("survived %s, %d kills, %s\n", minutes(r.survivalSeconds).c_str(), r.kills, r.died ? "died" : "alive at the limit");
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEcho(false);
    const int seeds = std::max(1, argOr(argc, argv, "--seeds", 10));
    const float untilSeconds = 60.0f * static_cast<float>(std::max(1, argOr(argc, argv, "--minutes", 12)));
    if (const int seed = argOr(argc, argv, "--trace", 0); seed > 0) {
        printTrace(static_cast<uint64_t>(seed), untilSeconds);
        return 0;
    }
    printTable(untilSeconds);
    if (hasFlag(argc, argv, "--no-runs")) return 0;
    std::vector<bench::RunFigures> idle, bot;
    for (int s = 1; s <= seeds; ++s) idle.push_back(bench::runBattle(static_cast<uint64_t>(s), false, untilSeconds));
    printRuns("idle player", idle);
    for (int s = 1; s <= seeds; ++s) bot.push_back(bench::runBattle(static_cast<uint64_t>(s), true, untilSeconds));
    printRuns("bot (its default play)", bot);
    return 0;
}
