// The real battle scene with a horde: N skeletons from the game's own templates walking at the
// player, M of the gun's projectiles kept in flight at them, taps through the input path, and
// skeletons killed through their own damage call (each one replaced by a fresh one far off).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"

namespace bench {

struct HordeSettings {
    int skeletons = 1000;
    int projectiles = 20;
    uint64_t seed = 1;
};

class HordeBattle {
public:
    explicit HordeBattle(const HordeSettings& settings);
    ~HordeBattle();

    // One frame of the game at 60 Hz; returns this thread's CPU milliseconds spent in it.
    double frame();
    // A finger down on the battlefield now (through the input and the UI hit-test to the gun) and up
    // in the next frame.
    void tap();
    // Milliseconds of one UI hit-test beside the tap point (a point no one asked about this frame).
    double hitTestMs();
    // Kills n walking skeletons through their damage call; `replace` spawns as many far off.
    void kill(int n, bool replace);

    engine::World& world() { return *world_; }
    engine::Vec3 playerPosition() const;
    engine::Vec3 muzzlePosition() const;
    int walking() const;  // skeletons alive now
    int shotsFired() const;  // by the gun's tap fire since the start
    size_t bytesPerSkeleton() const { return bytesPerSkeleton_; }

    // The field the horde walks on (metres): it starts in rows from kNearZ back, and those that get
    // within kRecycleDistance of the player start again at the far end.
    static constexpr float kFarZ = -140;
    static constexpr float kNearZ = -30;
    static constexpr float kHalfWidth = 26;
    static constexpr float kRecycleDistance = 12;
    static constexpr float kSpacing = 2.2f;  // metres between skeletons at the start

private:
    void startBattle();
    engine::GameObject* spawn(int index, engine::Vec3 at);
    void spawnHorde();
    void keepWalking();
    void keepFiring();
    engine::Vec3 farSpot();

    HordeSettings settings_;
    std::unique_ptr<engine::World> world_;
    engine::ScriptedInputSource input_;
    std::vector<engine::Handle<engine::GameObject>> walkers_;  // the agents' objects
    std::vector<engine::Handle<engine::GameObject>> shots_;
    int spawned_ = 0;
    int shotsFired_ = 0;
    bool releaseNext_ = false;
    engine::Vec2 tapAt_;
    size_t bytesPerSkeleton_ = 0;
    uint64_t rng_;
};

}  // namespace bench
