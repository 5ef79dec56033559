// Whole battles in the real game, headless: the idle player and the bot, with what a designer wants
// to know of each run.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

struct RunFigures {
    uint64_t seed = 0;
    float survivalSeconds = 0;    // the battle timer at the loss (or at the time limit)
    bool died = false;
    int waves = 0;
    int kills = 0;
    float firstInReachSeconds = -1;  // after the player gains control, the first enemy within 35 m
    int peakAlive = 0;            // most enemies alive at once
    std::vector<float> killDistances;  // metres from the player, at each kill
    struct Sample {
        float battleSeconds = 0;
        int health = 0;
        int alive = 0;       // enemies alive anywhere
        int atThePost = 0;   // of them, within 15 m: the ones at the barricade striking the player
        int wave = 0;        // the wave table's entry that runs next or now
    };
    std::vector<Sample> timeline;  // every `sampleSeconds` of battle time, when asked for
};

// The bot plays (fights true) or only presses play (fights false) on a 1080x1920 portrait screen
// until the player dies or `limitSeconds` of battle have passed.
// With `sampleSeconds` > 0 the run also keeps a timeline of the fight.
RunFigures runBattle(uint64_t seed, bool fights, float limitSeconds, float sampleSeconds = 0);

}  // namespace bench
