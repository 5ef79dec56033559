// The wave cycle, the row-by-row placement of a wave and the periodic mode.
#include "game/enemies/spawn_manager.hpp"

#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "engine/time/time.hpp"
#include "game/core/battle_manager.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// Periodic mode: first call after 5 s, then every 8 s, of game time; one skeleton a second per point.
constexpr float kPeriodicDelay = 5;
constexpr float kPeriodicRate = 8;
constexpr float kPeriodicSpacing = 1;
// The loop resumes at this entry after the last one (the index is advanced right after).
constexpr int kLoopBackTo = 8;
}  // namespace

void SpawnManager::start() {
    if (BattleManager::Instance) SPAWNSKELETON = BattleManager::Instance->SpawnParent.get();
    nextWaveSpawnTime = timeBetweenWaves;
}

void SpawnManager::log(const std::string& message) const {
    if (BattleManager::Instance) BattleManager::Instance->DEBUGLOG(message);
}

int SpawnManager::spawnPointCount() const {
    engine::GameObject* parent = SPAWNSKELETON.get();
    return parent ? parent->transform().childCount() : 0;
}

void SpawnManager::WaveReset() {
    nextWave = 1;
    nextWaveSpawnTime = 0;
    if (CurrentCoroutine) stopRoutine(CurrentCoroutine);
}

void SpawnManager::update() {
    BattleManager* battle = BattleManager::Instance;
    MenuManager* menu = MenuManager::Instance;
    if (!battle || !battle->ALIVE) return;  // a running wave routine runs on to its end
    if (!menu || !menu->SpawnEnemyForBattle) {
        if (CurrentCoroutine) {
            stopRoutine(CurrentCoroutine);
            spawnState = SpawnState::COUNTING;
        }
        return;
    }
    if (spawnState == SpawnState::WAITING) WaveCompeleted();
    if (nextWaveSpawnTime > 0 && nextWave != 1) {
        nextWaveSpawnTime -= engine::Time::deltaTime() * battle->slowTimeRateSkill;
        return;
    }
    if (spawnState == SpawnState::SPAWNING) return;
    if (nextWave < 0 || nextWave >= static_cast<int>(waveSettings.size())) return;  // no such entry to run
    CurrentCoroutine = startRoutine(SpawnWave(waveSettings[static_cast<size_t>(nextWave)]));
}

void SpawnManager::WaveCompeleted() {
    log("Wave Completed");
    spawnState = SpawnState::COUNTING;
    nextWaveSpawnTime = timeBetweenWaves;
    if (nextWave + 1 > static_cast<int>(waveSettings.size()) - 1) {
        nextWave = kLoopBackTo;
        log("Completed all waves. LOOPING");
    }
    nextWave = nextWave + 1;
}

engine::Routine SpawnManager::SpawnWave(WaveSettings _waveSettings) {
    log("Spawning Wave:" + _waveSettings.WaveName);
    spawnState = SpawnState::SPAWNING;
    for (const auto& group : _waveSettings.skeletonProperties) {
        const int count = group.skeletonCount;
        const int points = spawnPointCount();
        // C++ division truncates toward zero, as the row rule wants; no points leaves it all remainder.
        const int remainder = points > 0 ? count % points : count;
        for (int row = 0; spawnPointCount() > 0 && row < count / spawnPointCount(); ++row) {
            SpawnSkeleton(group.skeletonName, 0);
            co_await engine::WaitForSeconds{1.0f / _waveSettings.rate};
        }
        if (remainder == 1 || remainder == 2) SpawnSkeleton(group.skeletonName, remainder);
    }
    spawnState = SpawnState::WAITING;
}

void SpawnManager::SpawnSkeleton(SkeletonNames _skeletonNames, int _mode) {
    for (const SkeletonType& type : Skeletons) {
        if (type.skeletonName != _skeletonNames) continue;
        if (_mode == 0) {
            for (int j = 0; j < spawnPointCount(); ++j) placeOne(type, j);
        } else if (_mode == 1) {
            placeOne(type, 1);
        } else {
            placeOne(type, 0);
            placeOne(type, 2);
        }
    }
}

void SpawnManager::placeOne(const SkeletonType& type, int point) {
    engine::GameObject* parent = SPAWNSKELETON.get();
    engine::Transform* spot = parent ? parent->transform().child(point) : nullptr;
    // The data files guarantee a template per spawn point; a scene that breaks that places nothing.
    if (!spot || point >= static_cast<int>(type.skeletonWays.size())) return;
    const auto& templates = type.skeletonWays[static_cast<size_t>(point)].Skeleton;
    if (templates.empty()) return;
    const int pick = engine::random().range(0, static_cast<int>(templates.size()));
    const engine::TemplateRef& t = templates[static_cast<size_t>(pick)];
    if (t && t->valid()) world().instantiate(*t, spot->position(), spot->rotation(), spot);
}

void SpawnManager::SpawnManagerStart() { invokeRepeating([this] { SpawnDelay(); }, kPeriodicDelay, kPeriodicRate); }

void SpawnManager::SpawnDelay() {
    engine::GameObject* parent = SPAWNSKELETON.get();
    if (!parent) return;
    std::vector<engine::Transform*> points = parent->transform().children();
    for (int k = 0; k < static_cast<int>(points.size()); ++k) startRoutine(SpawnSkeleton(points[static_cast<size_t>(k)], k));
}

engine::Routine SpawnManager::SpawnSkeleton(engine::Transform* _spawnPoint, int _index) {
    // The point is held by a checked handle: it may be gone when a wait ends.
    engine::Handle<engine::GameObject> point = &_spawnPoint->gameObject();
    for (int i = 0; i < skeletonCountInWave; ++i) {
        if (_index >= 0 && _index <= 2 && point) {
            const int pick = engine::random().range(3 * _index, 3 * _index + 3);
            if (pick < static_cast<int>(Skeleton.size()) && Skeleton[static_cast<size_t>(pick)]) {
                engine::Transform& spot = point->transform();
                world().instantiate(*Skeleton[static_cast<size_t>(pick)], spot.position(), spot.rotation(), &spot);
            }
        }
        co_await engine::WaitForSeconds{kPeriodicSpacing};
    }
}

void SpawnManager::reflect(engine::Reflector& r) {
    r.field("skeletonCountInWave", skeletonCountInWave);
    static constexpr const char* kStates[] = {"SPAWNING", "WAITING", "COUNTING"};
    r.enumField("spawnState", spawnState, kStates[static_cast<int>(spawnState)]);
    r.field("nextWave", nextWave);
    r.field("timeBetweenWaves", timeBetweenWaves);
    r.field("nextWaveSpawnTime", nextWaveSpawnTime);
    std::vector<std::string> names;
    for (const auto& w : waveSettings) names.push_back(w.WaveName);
    r.list("waveSettings", names);
}

}  // namespace game
