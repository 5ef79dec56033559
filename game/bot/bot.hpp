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
#include "game/skills/skill_names.hpp"
#include "game/weapons/bullet_names.hpp"
#include "game/weapons/bullet_state.hpp"

namespace engine {
class World;
class ScriptedInputSource;
}  // namespace engine

namespace game {
class BulletManager;
}

namespace game::bot {

struct BotSettings {
    bool fights = true;           // false: starts the battle, then stands idle (the idle player)
    float maxTapsPerSecond = 7;   // presses per second of real time, at most
    float aimJitterPixels = 10;   // a thumb is not a laser: taps land this far off, at most
    float reactionSeconds = 0.35f;  // before a newly seen enemy is first aimed at
    float dragPixelsPerSecond = 1400;  // joystick: how fast the thumb slides toward the aim
    uint64_t seed = 1;            // the bot's own choices; the game's generator is left alone
    // The aiming controller the bot chooses before its battle, as a player would ("SettingController"
    // 0 swipe, 1 joystick); -1 plays with whatever is stored.
    int controller = -1;
    bool useSkills = true;        // presses offered skills and drinks pots; off to measure what they bring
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
    std::map<std::string, int> skillsUsed;  // offered skills started from the skill button, by skill
    int potsDrunk = 0;
    bool died = false;
    std::string controller = "swipe";  // the aiming mode of the battle: "swipe" or "joystick"
    float fireHeldSeconds = 0;         // joystick: real seconds a finger held the automatic fire

    int kills() const;
    // {"survivalSeconds":..,"wavesStarted":..,"kills":{kind:n},"totalKills":..,"shots":..,"taps":..,
    //  "offersSeen":..,"offersAccepted":..,"skillsUsed":{skill:n},"potsDrunk":..,"died":..,"realSeconds":..,
    //  "controller":..,"fireHeldSeconds":..}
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
    // The gun of the battle (null outside one).
    static BulletManager* gunOf();
    bool inBattle() const;
    bool tapReady() const;
    void press(engine::Vec2 at);
    bool pressStartButtons();
    bool pressBulletButton();
    bool pressSkillButton();
    bool pressPotButton();
    bool shootNearestEnemy();
    bool tapHits(engine::Vec2 at) const;
    void countKills();
    void countWavesAndOffers();
    // Joystick aiming (bot_joystick.cpp): a finger down starts the fire and its drag steers the gun.
    bool joystickMode() const;
    bool startJoystickDrag();
    bool steerJoystick(float realDeltaSeconds);
    engine::GameObject* nearestVisibleEnemy(engine::Vec3& aimPoint, bool needTapHit) const;
    void countSkillsAndPots();

    engine::World& world_;
    engine::ScriptedInputSource& input_;
    BotSettings settings_;
    BotSummary summary_;
    std::mt19937_64 rng_;
    double now_ = 0;              // real seconds since the bot started
    double lastPress_ = -1e9;     // real seconds
    bool holding_ = false;
    bool battleStarted_ = false;
    bool dragging_ = false;       // joystick: the finger is down and steering
    engine::Vec2 dragStart_;      // where the drag went down
    engine::Vec2 finger_;         // where the finger is now
    float dragStartYaw_ = 0;      // the joystick's accumulated yaw and pitch when it went down
    float dragStartPitch_ = 0;
    engine::Handle<engine::GameObject> target_;
    double targetSince_ = 0;
    std::unordered_set<uint64_t> counted_;  // skeleton objects already counted as killed
    SpawnState lastSpawnState_ = SpawnState::COUNTING;
    BulletNames lastOffer_ = BulletNames::None;
    BulletEffect lastEffect_ = BulletEffect::DEACTIVE;
    SkillNames lastSkillOffer_ = SkillNames::None;
    int lastPots_ = -1;  // the stored pot count seen last; -1 before the first look
};

// Runs a bot for up to `seconds` of real time in frames of `frameSeconds`, stopping early when the
// player dies; returns what it did.
BotSummary runBot(engine::World& world, engine::ScriptedInputSource& input, float seconds, float frameSeconds,
                  BotSettings settings = {});

}  // namespace game::bot
