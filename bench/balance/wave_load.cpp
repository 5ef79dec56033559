// Hit points per wave: a kind's health, its carried shield, and one standard bullet per shield hit it
// absorbs outright (the "Shield" kinds).
#include "bench/balance/wave_load.hpp"

#include <map>

namespace bench {

namespace {
int kindHitPoints(const game::SkeletonKindSpec& k, int damage1X) {
    int hp = k.health;
    if (k.boxShield) hp += k.boxShield->health;
    if (k.wizardShield) hp += k.wizardShield->health;
    if (k.kind == game::SkeletonNames::SwordAndShieldSkeleton || k.kind == game::SkeletonNames::SpearAndShieldSkeleton)
        hp += damage1X;
    return hp;
}
}  // namespace

std::vector<WaveLoad> waveLoads(const game::combat::CombatData& data, size_t spawnPoints, float untilSeconds) {
    constexpr int kDamage1X = 10;
    std::map<game::SkeletonNames, int> hp;
    for (const auto& k : data.skeletons) hp[k.kind] += kindHitPoints(k, kDamage1X);
    const auto& waves = data.waves.waves;
    std::vector<WaveLoad> out;
    size_t next = 1;
    float t = 0;
    while (t < untilSeconds && next < waves.size()) {
        const game::WaveSettings& w = waves[next];
        WaveLoad l;
        l.index = static_cast<int>(next);
        l.name = w.WaveName;
        l.startSeconds = t;
        for (const auto& g : w.skeletonProperties) {
            if (g.skeletonCount <= 0) continue;
            const int rows = g.skeletonCount / static_cast<int>(spawnPoints);
            const int rest = g.skeletonCount % static_cast<int>(spawnPoints);
            const int placed = rows * static_cast<int>(spawnPoints) + (rest == 1 || rest == 2 ? rest : 0);
            l.skeletons += placed;
            l.hitPoints += placed * hp[g.skeletonName];
            l.placingSeconds += static_cast<float>(rows) / w.rate;
        }
        // The wave completes one frame after its last group, then the countdown runs.
        l.cycleSeconds = l.placingSeconds + data.waves.timeBetweenWaves + 1.0f / 60.0f;
        t += l.cycleSeconds;
        out.push_back(l);
        next = next + 1 < waves.size() ? next + 1 : 9;
    }
    return out;
}

}  // namespace bench
