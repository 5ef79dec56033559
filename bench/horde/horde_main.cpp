// bench_horde: the whole frame of the battle scene with a horde, against Bullet stepping the same
// bodies alone, at N = 100 and N = 1000 skeletons.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/horde/bullet_replica.hpp"
#include "bench/horde/frame_stats.hpp"
#include "bench/horde/horde_battle.hpp"
#include "engine/app/log.hpp"

namespace {

struct Result {
    int skeletons;
    bench::FrameStats game;
    bench::FrameStats bullet;
    size_t bodies;
    int alive;   // skeletons alive at the end of the game run
    int flying;  // projectiles in flight then
};

// The game and Bullet alone run in alternating blocks of frames, so that both meet the same load
// on a shared machine and the ratio stays steady.
Result measure(int skeletons, int projectiles, int warmup, int frames, bool withBullet) {
    constexpr int kBlock = 30;
    bench::HordeSettings s;
    s.skeletons = skeletons;
    s.projectiles = projectiles;
    bench::HordeBattle battle(s);
    for (int i = 0; i < warmup; ++i) battle.frame();
    std::vector<double> game, bullet;
    if (!withBullet) {
        for (int i = 0; i < frames; ++i) game.push_back(battle.frame());
        return {skeletons, bench::summarise(game), {}, 0, battle.aliveSkeletons(), battle.flyingProjectiles()};
    }
    // The same bodies, as they stand after the warm-up, stepped by Bullet with nothing else around.
    bench::BulletReplica replica(battle);
    for (int i = 0; i < warmup; ++i) replica.frame();
    while (static_cast<int>(game.size()) < frames) {
        for (int i = 0; i < kBlock; ++i) game.push_back(battle.frame());
        for (int i = 0; i < kBlock; ++i) bullet.push_back(replica.frame());
    }
    return {skeletons, bench::summarise(game), bench::summarise(bullet), replica.bodies(), battle.aliveSkeletons(),
            battle.flyingProjectiles()};
}

int argOr(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::setEcho(false);
    // The gun at its fastest: a tap shot every 0.15 s of the three-bullet spread kind, each shot
    // flying up to about 0.7 s, keeps some 15 bullets in the air; 20 leaves room for follow-ups.
    const int projectiles = argOr(argc, argv, "--projectiles", 20);
    const int warmup = argOr(argc, argv, "--warmup", 120);
    const int frames = argOr(argc, argv, "--frames", 600);
    // --game-only 1 skips the Bullet-alone runs (for profiling the game's side).
    const bool withBullet = argOr(argc, argv, "--game-only", 0) == 0;
    std::vector<Result> results;
    for (int n : {100, 1000}) results.push_back(measure(n, projectiles, warmup, frames, withBullet));

    std::printf("horde: N skeletons walking, %d projectiles kept in flight, %d frames of 1/60 s after %d of warm-up "
                "(milliseconds of this thread's CPU time)\n", projectiles, frames, warmup);
    std::printf("%6s %6s %6s %7s | %10s %9s | %11s %10s | %6s %12s\n", "N", "alive", "shots", "bodies", "frame mean",
                "frame p95", "bullet mean", "bullet p95", "ratio", "ms/skeleton");
    for (const Result& r : results)
        std::printf("%6d %6d %6d %7zu | %10.3f %9.3f | %11.3f %10.3f | %6.2f %12.5f\n", r.skeletons, r.alive, r.flying,
                    r.bodies, r.game.meanMs, r.game.p95Ms, r.bullet.meanMs, r.bullet.p95Ms, r.game.meanMs / r.bullet.meanMs,
                    r.game.meanMs / r.skeletons);
    const Result& small = results[0];
    const Result& large = results[1];
    const double ratio = large.game.meanMs / large.bullet.meanMs;
    const double growth = (large.game.meanMs / large.skeletons) / (small.game.meanMs / small.skeletons);
    const bool ok = ratio <= 2.0 && growth <= 1.5;
    std::printf("target: whole frame <= 2x Bullet alone at N=1000: %.2f %s\n", ratio, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("target: cost per skeleton at 1000 <= 1.5x at 100: %.2f %s\n", growth, growth <= 1.5 ? "met" : "MISSED");
    return ok ? 0 : 1;
}
