// The wave spawner: counts down between waves and places each wave's skeletons at the spawn points,
// row after row; after the last entry of the table it loops through the later entries.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "game/enemies/skeleton_names.hpp"
#include "game/enemies/spawn_state.hpp"
#include "game/enemies/wave_records.hpp"

namespace game {

class SpawnManager : public engine::Component {
    BS_COMPONENT(SpawnManager)
public:
    using SkeletonNames = game::SkeletonNames;
    using SpawnState = game::SpawnState;
    using SkeletonType = game::SkeletonType;
    using WaveSettings = game::WaveSettings;

    int skeletonCountInWave = 0;                 // periodic mode: skeletons per spawn point per cycle
    std::vector<engine::TemplateRef> Skeleton;   // periodic mode: 0-2 point 0, 3-5 point 1, 6-8 point 2
    SpawnState spawnState = SpawnState::COUNTING;
    std::vector<SkeletonType> Skeletons;         // the template catalogue
    int nextWave = 0;                            // index into waveSettings of the wave to run next
    std::vector<WaveSettings> waveSettings;      // the wave table
    float timeBetweenWaves = 5;                  // seconds of countdown between two waves
    float nextWaveSpawnTime = 0;                 // seconds left of the running countdown

    void WaveReset();
    void SpawnManagerStart();

    // The spawn parent copied before the first frame (its children are the spawn points).
    engine::GameObject* spawnParent() const { return SPAWNSKELETON.get(); }
    bool waveRoutineStarted() const { return static_cast<bool>(CurrentCoroutine); }

    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void WaveCompeleted();
    engine::Routine SpawnWave(WaveSettings _waveSettings);
    void SpawnSkeleton(SkeletonNames _skeletonNames, int _mode);
    void SpawnDelay();
    engine::Routine SpawnSkeleton(engine::Transform* _spawnPoint, int _index);
    void placeOne(const SkeletonType& type, int point);
    int spawnPointCount() const;
    void log(const std::string& message) const;

    engine::Handle<engine::GameObject> SPAWNSKELETON;  // the spawn parent
    engine::RoutineHandle CurrentCoroutine;            // the wave routine started last; never cleared
};

}  // namespace game
