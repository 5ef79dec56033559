// The headless player: plays a real battle through the scripted input at a human pace (taps on the
// enemies it sees, the bullet button when an offer waits) and keeps the numbers of the run.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/math/vec.hpp"
#include "game/enemies/spawn_state.hpp"
#include "game/weapons/bullet_names.hpp"
#include "game/weapons/bullet_state.hpp"

namespace engine {
class World;
class ScriptedInputSource;
}  // namespace engine

namespace game::bot {

struct BotSettings {
    bool fights = true;           // false: starts the battle, then stands idle (the idle player)
    float maxTapsPerSecond = 7;   // presses per second of real time, at most
    float aimJitterPixels = 10;   // a thumb is not a laser: taps land this far off, at most
    float reactionSeconds = 0.35f;  // before a newly seen enemy is first aimed at
    uint64_t seed = 1;            // the bot's own choices; the game's generator is left alone
};

struct BotSummary {
    float survivalSeconds = 0;   // the battle timer (it keeps its value after the loss)
    float realSeconds = 0;       // real time the bot ran
    int wavesStarted = 0;
    std::map<std::string, int> killsPerKind;  // by skeleton kind name
    int shots = 0;               // tap shots the gun fired
    int taps = 0;                // presses the bot made
    int offersSeen = 0;
    int offersAccepted = 0;
    bool died = false;

    int kills() const;
    // {"survivalSeconds":..,"wavesStarted":..,"kills":{kind:n},"totalKills":..,"shots":..,"taps":..,
    //  "offersSeen":..,"offersAccepted":..,"died":..,"realSeconds":..}
    nlohmann::json toJson() const;
};

class Bot {
public:
    Bot(engine::World& world, engine::ScriptedInputSource& input, BotSettings settings = {});

    // Before each frame: decides the pointer for the coming frame (press, hold or let go).
    void beforeFrame(float realDeltaSeconds);
    // After each frame: counts what the frame did.
    void afterFrame();

    // The player died in the battle the bot started.
    bool finished() const { return summary_.died; }
    const BotSummary& summary() const { return summary_; }

private:
    bool inBattle() const;
    bool tapReady() const;
    void press(engine::Vec2 at);
    bool pressStartButtons();
    bool pressBulletButton();
    bool shootNearestEnemy();
    bool tapHits(engine::Vec2 at) const;
    void countKills();
    void countWavesAndOffers();

    engine::World& world_;
    engine::ScriptedInputSource& input_;
    BotSettings settings_;
    BotSummary summary_;
    std::mt19937_64 rng_;
    double now_ = 0;              // real seconds since the bot started
    double lastPress_ = -1e9;     // real seconds
    bool holding_ = false;
    bool battleStarted_ = false;
    engine::Handle<engine::GameObject> target_;
    double targetSince_ = 0;
    std::unordered_set<uint64_t> counted_;  // skeleton objects already counted as killed
    SpawnState lastSpawnState_ = SpawnState::COUNTING;
    BulletNames lastOffer_ = BulletNames::None;
    BulletEffect lastEffect_ = BulletEffect::DEACTIVE;
};

// Runs a bot for up to `seconds` of real time in frames of `frameSeconds`, stopping early when the
// player dies; returns what it did.
BotSummary runBot(engine::World& world, engine::ScriptedInputSource& input, float seconds, float frameSeconds,
                  BotSettings settings = {});

}  // namespace game::bot
