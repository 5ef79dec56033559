// The real battle scene with a horde: N skeletons from the game's own templates kept alive and walking
// toward the player, and M of the gun's projectiles kept in flight at them.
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
    int skeletons = 100;
    int projectiles = 50;
    uint64_t seed = 1;
};

class HordeBattle {
public:
    explicit HordeBattle(const HordeSettings& settings);
    ~HordeBattle();

    // One frame of the game at 60 Hz; returns its wall time in milliseconds.
    double frame();
    engine::World& world() { return *world_; }
    engine::Vec3 playerPosition() const;
    engine::Vec3 muzzlePosition() const;
    int aliveSkeletons() const;
    int flyingProjectiles() const;

    // Far end of the field where walkers start again; near the player they are sent back there.
    static constexpr float kFarZ = -140;
    static constexpr float kNearZ = -30;
    static constexpr float kHalfWidth = 26;
    static constexpr float kRecycleDistance = 12;  // metres from the player

private:
    void startBattle();
    void spawnHorde();
    void keepWalking();
    void keepFiring();
    engine::Vec3 farSpot();

    HordeSettings settings_;
    std::unique_ptr<engine::World> world_;
    engine::ScriptedInputSource input_;
    std::vector<engine::Handle<engine::GameObject>> walkers_;  // the agents' objects
    std::vector<engine::Handle<engine::GameObject>> shots_;
    uint64_t rng_;
};

}  // namespace bench
