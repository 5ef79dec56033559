// bench_horde: real battle frames with a horde of N = 1000 and 5000 skeletons (projectiles in flight,
// a tap every half second through the input path, ten deaths a second, then a tenth of the horde
// dying at once), against the floor: the physics back-end alone doing the same walking and shooting
// (and, for comparison, the same floor on stock Bullet).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/horde/floor_world.hpp"
#include "bench/horde/frame_stats.hpp"
#include "bench/horde/horde_battle.hpp"
#include "bench/horde/stock_floor.hpp"
#include "engine/app/log.hpp"

namespace {

constexpr int kTapEvery = 30;    // frames: a tap each half second
constexpr int kTapPhase = 3;     // frames into the period: clear of the deaths' frames
constexpr int kDeathEvery = 6;   // frames: ten deaths a second
constexpr int kBlock = 30;       // frames of the game, then as many of the floor, in turn
constexpr int kAfterFrames = 390;  // 6.5 s after the mass death: its falls and its removals

struct Result {
    int skeletons = 0;
    bench::FrameStats game, floor, stock, after;
    double massDeathFrameMs = 0;
    double tapMs = 0;
    double hitTestMs = 0;  // one UI hit-test, median
    size_t bytesPerSkeleton = 0;
    size_t floorBodies = 0;
    int walking = 0, shots = 0;
};

struct Run {
    bench::HordeBattle& battle;
    int frame = 0;
    std::vector<double> ms;
    std::vector<size_t> taps;  // indices into ms of frames with a finger down
    std::vector<double> hitTests;

    double next(bool record) {
        const int phase = frame % kTapEvery;
        if (phase == kTapPhase) battle.tap();
        if (frame % kDeathEvery == 0) battle.kill(1, true);
        ++frame;
        const double t = battle.frame();
        if (record) {
            if (phase == kTapPhase) taps.push_back(ms.size()), hitTests.push_back(battle.hitTestMs());
            ms.push_back(t);
        }
        return t;
    }
};

// ms/tap: what the finger's down and up frames cost above the same two frames of the death-and-physics
// cycle in the four cycles before (as many physics steps, no death, no tap): the median of those four
// as the baseline, the median over the taps of what is above it.
double tapCost(const std::vector<double>& ms, const std::vector<size_t>& taps) {
    constexpr size_t kCycles = 4;
    std::vector<double> extra;
    for (size_t t : taps) {
        if (t < kCycles * kDeathEvery || t + 1 >= ms.size()) continue;
        std::vector<double> base;
        for (size_t k = 1; k <= kCycles; ++k) base.push_back(ms[t - k * kDeathEvery] + ms[t + 1 - k * kDeathEvery]);
        std::sort(base.begin(), base.end());
        extra.push_back(ms[t] + ms[t + 1] - 0.5 * (base[1] + base[2]));
    }
    if (extra.empty()) return 0;
    std::sort(extra.begin(), extra.end());
    return extra[extra.size() / 2];
}

Result measure(int skeletons, int projectiles, int warmup, int frames) {
    Result r;
    r.skeletons = skeletons;
    bench::HordeSettings s;
    s.skeletons = skeletons;
    s.projectiles = projectiles;
    bench::HordeBattle battle(s);
    r.bytesPerSkeleton = battle.bytesPerSkeleton();
    bench::FloorSettings fs;
    fs.walkers = skeletons;
    fs.projectiles = projectiles;
    fs.player = battle.playerPosition();
    fs.muzzle = battle.muzzlePosition();
    bench::FloorWorld floorWorld(fs);
    bench::StockBulletFloor stockFloor(fs);
    r.floorBodies = floorWorld.bodies();

    Run run{battle, 0, {}, {}, {}};
    for (int i = 0; i < warmup; ++i) run.next(false), floorWorld.frame(), stockFloor.frame();
    std::vector<double> floorMs, stockMs;
    while (static_cast<int>(run.ms.size()) < frames) {
        for (int i = 0; i < kBlock; ++i) run.next(true);
        for (int i = 0; i < kBlock; ++i) floorMs.push_back(floorWorld.frame());
        for (int i = 0; i < kBlock; ++i) stockMs.push_back(stockFloor.frame());
    }
    r.game = bench::summarise(run.ms);
    r.floor = bench::summarise(floorMs);
    r.stock = bench::summarise(stockMs);
    r.tapMs = tapCost(run.ms, run.taps);
    r.hitTestMs = bench::summarise(run.hitTests).medianMs;

    battle.kill(skeletons / 10, false);
    r.massDeathFrameMs = run.next(false);
    std::vector<double> after;
    for (int i = 0; i < kAfterFrames; ++i) after.push_back(run.next(false));
    r.after = bench::summarise(after);
    r.walking = battle.walking();
    r.shots = battle.shotsFired();
    return r;
}

int argOr(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

const char* verdict(bool ok) { return ok ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEcho(false);
    // The gun at its fastest keeps some 15 bullets in the air; 20 leaves room for follow-ups.
    const int projectiles = argOr(argc, argv, "--projectiles", 20);
    const int warmup = argOr(argc, argv, "--warmup", 360);  // 6 s: as many dying as the steady state holds
    const int frames = argOr(argc, argv, "--frames", 600);
    const int only = argOr(argc, argv, "--skeletons", 0);  // one size instead of both
    std::vector<int> sizes = only > 0 ? std::vector<int>{only} : std::vector<int>{1000, 5000};

    std::printf("horde: N skeletons walking, %d projectiles in flight, a tap each %d frames, a death each %d frames;\n"
                "%d frames of 1/60 s after %d of warm-up, then a tenth of N dies at once and %d frames follow\n"
                "(milliseconds of this thread's CPU time; floor = the physics back-end alone, kinematic capsules "
                "and the same projectiles)\n",
                projectiles, kTapEvery, kDeathEvery, frames, warmup, kAfterFrames);
    std::printf("%6s %6s %6s | %8s %8s | %8s %8s %6s | %7s %8s | %9s %10s | %8s\n", "N", "alive", "taps", "median",
                "p99", "floor md", "floor 99", "ratio", "ms/tap", "hit-test", "mass kill", "worst aft", "B/skel");
    bool ok = true;
    for (int n : sizes) {
        const Result r = measure(n, projectiles, warmup, frames);
        const double ratio = r.game.medianMs / std::max(r.floor.medianMs, 1e-6);
        std::printf("%6d %6d %6d | %8.3f %8.3f | %8.3f %8.3f %6.2f | %7.3f %8.4f | %9.3f %10.3f | %8zu\n", r.skeletons,
                    r.walking, r.shots, r.game.medianMs, r.game.p99Ms, r.floor.medianMs, r.floor.p99Ms, ratio, r.tapMs,
                    r.hitTestMs, r.massDeathFrameMs, r.after.worstMs, r.bytesPerSkeleton);
        const bool ratioOk = ratio <= 3.0;
        const bool afterOk = r.after.worstMs <= 2.0 * r.game.medianMs;
        const bool memoryKnown = r.bytesPerSkeleton > 0;
        const bool memoryOk = memoryKnown && r.bytesPerSkeleton <= 10 * 1024;
        std::printf("  N=%d: frame <= 3x floor: %.2f %s; worst frame after the mass death <= 2x median: %.2fx %s; "
                    "memory <= 10 KiB per skeleton: %.1f KiB %s\n",
                    n, ratio, verdict(ratioOk), r.after.worstMs / std::max(r.game.medianMs, 1e-6), verdict(afterOk),
                    static_cast<double>(r.bytesPerSkeleton) / 1024.0, memoryKnown ? verdict(memoryOk) : "not measured here");
        ok = ok && ratioOk && afterOk && (memoryOk || !memoryKnown);
        std::printf("  N=%d: means: frame %.3f, floor %.3f; the same floor on stock Bullet (its own broadphase and "
                    "filters), for comparison: median %.3f, mean %.3f, p99 %.3f\n",
                    n, r.game.meanMs, r.floor.meanMs, r.stock.medianMs, r.stock.meanMs, r.stock.p99Ms);
        if (n >= 5000) {
            const bool tapOk = r.tapMs <= 0.2;
            std::printf("  N=%d: a tap adds <= 0.2 ms: %.3f %s\n", n, r.tapMs, verdict(tapOk));
            ok = ok && tapOk;
        }
    }
    return ok ? 0 : 1;
}
