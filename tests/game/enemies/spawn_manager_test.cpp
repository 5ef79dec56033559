// The wave spawner: wave cycle, countdown, looping, row and remainder placement, disallowed spawning,
// slow-time pacing and the periodic mode.
#include "game/enemies/spawn_manager.hpp"

#include <array>
#include <vector>

#include "engine/time/time.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

using game::SkeletonNames;
using game::SpawnManager;
using game::SpawnState;
using game::WaveSettings;

class SpawnManagerTest : public testing_support::CombatTest {
protected:
    SpawnManagerTest() {
        parent = world.createObject("SpawnParent");
        for (int i = 0; i < 3; ++i) {
            auto* p = world.createObject("SpawnPoint" + std::to_string(i), &parent->transform());
            p->transform().setPosition({static_cast<float>(i) * 10, 0, 0});
        }
        battle.SpawnParent = parent;
        spawner = world.createObject("BattleManager")->addComponent<SpawnManager>();
        // One catalogue entry per kind; each template is named after its kind and point.
        for (int k = 0; k < game::kSkeletonNameCount; ++k) {
            game::SkeletonType type;
            type.skeletonName = static_cast<SkeletonNames>(k);
            for (int j = 0; j < 3; ++j)
                type.skeletonWays.push_back(
                    {{makeTemplate(std::string(game::skeletonNameText(type.skeletonName)) + "@" + std::to_string(j))}});
            spawner->Skeletons.push_back(type);
        }
    }

    static WaveSettings wave(std::string name, float rate, std::vector<std::pair<SkeletonNames, int>> groups) {
        WaveSettings w;
        w.WaveName = std::move(name);
        w.rate = rate;
        for (auto [k, n] : groups) w.skeletonProperties.push_back({k, n});
        return w;
    }
    // A table of n waves, wave i placing one skeleton (at the middle point, at once).
    void singleSkeletonWaves(int n) {
        spawner->waveSettings.clear();
        for (int i = 0; i < n; ++i) spawner->waveSettings.push_back(wave("W" + std::to_string(i), 1, {{SkeletonNames::SwordSkeleton, 1}}));
    }
    std::array<int, 3> perPoint() const {
        std::array<int, 3> n{};
        for (int j = 0; j < 3; ++j) n[static_cast<size_t>(j)] = parent->transform().child(j)->childCount();
        return n;
    }
    int total() const {
        auto n = perPoint();
        return n[0] + n[1] + n[2];
    }

    engine::GameObject* parent = nullptr;
    SpawnManager* spawner = nullptr;
};

TEST_F(SpawnManagerTest, FirstActiveFrameAfterResetStartsEntryOneWhateverTheCountdown) {
    spawner->waveSettings = {wave("zero", 1, {{SkeletonNames::KING, 1}}), wave("one", 1, {{SkeletonNames::TITAN, 1}})};
    for (int i = 0; i < 8; ++i) spawner->waveSettings.push_back(wave("later", 1, {{SkeletonNames::SwordSkeleton, 1}}));
    spawner->timeBetweenWaves = 100;
    frames(1);  // before its first frame the countdown is loaded with timeBetweenWaves (and runs at once)
    EXPECT_NEAR(spawner->nextWaveSpawnTime, 100 - kDt, 1e-4f);
    spawner->WaveReset();
    frames(1);
    ASSERT_EQ(total(), 1);
    EXPECT_EQ(parent->transform().child(1)->child(0)->gameObject().name, "TITAN@1(Clone)");
    EXPECT_EQ(spawner->spawnState, SpawnState::WAITING);
}

TEST_F(SpawnManagerTest, CompletedWaveCountsDownBeforeTheNextOneStarts) {
    singleSkeletonWaves(10);
    spawner->timeBetweenWaves = 1;
    frames(1);
    spawner->WaveReset();
    frames(1);  // wave 1 placed
    ASSERT_EQ(total(), 1);
    frames(1);  // completed in the next active frame
    EXPECT_EQ(spawner->spawnState, SpawnState::COUNTING);
    EXPECT_EQ(spawner->nextWave, 2);
    // The countdown runs while wave 1's skeleton still lives, and the wave starts in the first frame
    // that finds it at or below 0: 1 s of 1/60 s frames is 60 decrements, started in the completion frame.
    int waited = 0;
    while (total() == 1 && waited < 200) {
        frames(1);
        ++waited;
    }
    // 60 frames bring it to 0; float sums may leave a hair above 0, costing one more frame.
    EXPECT_GE(waited, 60);
    EXPECT_LE(waited, 61);
}

struct LoopCase {
    int entries;
    std::vector<int> expected;  // indices of the waves started, in order
};

class SpawnLoopTest : public SpawnManagerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SpawnLoopTest, AfterTheLastEntryTheCycleResumesAtNine) {
    singleSkeletonWaves(GetParam().entries);
    spawner->timeBetweenWaves = 0.01f;
    frames(1);
    spawner->WaveReset();
    std::vector<int> started;
    SpawnState before = spawner->spawnState;
    while (started.size() < GetParam().expected.size()) {
        frames(1);
        // A single-skeleton wave is placed inside the frame it starts in: COUNTING -> WAITING.
        if (spawner->spawnState == SpawnState::WAITING && before != SpawnState::WAITING) started.push_back(spawner->nextWave);
        before = spawner->spawnState;
        ASSERT_LT(engine::Time::frameCount(), 10000u);
    }
    EXPECT_EQ(started, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TenAndTwelve, SpawnLoopTest,
                         ::testing::Values(LoopCase{10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}},
                                           LoopCase{12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 9, 10, 11, 9}}));

struct PlacementCase {
    int count;
    std::array<int, 3> first;  // placed in the frame the wave starts
    std::array<int, 3> final;
    int pauses;                // rows, each followed by a pause of 1/rate
};

class SpawnPlacementTest : public SpawnManagerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpawnPlacementTest, RowsFillEveryPointAndTheRemainderGoesToTheMiddleOrTheEnds) {
    const PlacementCase& c = GetParam();
    spawner->waveSettings.assign(10, wave("w", 2, {{SkeletonNames::StandartSkeleton, c.count}}));
    frames(1);
    spawner->WaveReset();
    frames(1);
    EXPECT_EQ(perPoint(), c.first);
    seconds(0.5f * static_cast<float>(c.pauses) + 0.05f);
    EXPECT_EQ(perPoint(), c.final);
    EXPECT_NE(spawner->spawnState, SpawnState::SPAWNING);
}

INSTANTIATE_TEST_SUITE_P(ThreePoints, SpawnPlacementTest,
                         ::testing::Values(PlacementCase{1, {0, 1, 0}, {0, 1, 0}, 0}, PlacementCase{2, {1, 0, 1}, {1, 0, 1}, 0},
                                           PlacementCase{7, {1, 1, 1}, {2, 3, 2}, 2},
                                           PlacementCase{8, {1, 1, 1}, {3, 2, 3}, 2},
                                           PlacementCase{0, {0, 0, 0}, {0, 0, 0}, 0},
                                           PlacementCase{-4, {0, 0, 0}, {0, 0, 0}, 0}));

TEST_F(SpawnManagerTest, SevenPlacesItsLastRowOnlyAfterTheSecondPause) {
    spawner->waveSettings.assign(10, wave("w", 2, {{SkeletonNames::StandartSkeleton, 7}}));
    frames(1);
    spawner->WaveReset();
    frames(1);
    seconds(0.45f);
    EXPECT_EQ(total(), 3);
    seconds(0.1f);
    EXPECT_EQ(total(), 6);
    seconds(0.5f);
    EXPECT_EQ(perPoint(), (std::array<int, 3>{2, 3, 2}));
}

TEST_F(SpawnManagerTest, EmptyGroupsTakeNoTime) {
    spawner->waveSettings.assign(
        10, wave("w", 0.1f, {{SkeletonNames::KING, 0}, {SkeletonNames::TITAN, -2}, {SkeletonNames::SwordSkeleton, 1}}));
    frames(1);
    spawner->WaveReset();
    frames(1);
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(spawner->spawnState, SpawnState::WAITING);
}

TEST_F(SpawnManagerTest, DisallowedSpawningStopsTheWaveWhichLaterStartsOver) {
    spawner->waveSettings.assign(10, wave("w", 1, {{SkeletonNames::StandartSkeleton, 9}}));
    frames(1);
    spawner->WaveReset();
    frames(1);
    ASSERT_EQ(total(), 3);
    ASSERT_EQ(spawner->spawnState, SpawnState::SPAWNING);
    menu.SpawnEnemyForBattle = false;
    frames(1);
    EXPECT_EQ(spawner->spawnState, SpawnState::COUNTING);
    EXPECT_EQ(spawner->nextWave, 1);
    seconds(3);
    EXPECT_EQ(total(), 3);  // the stopped routine placed nothing more
    menu.SpawnEnemyForBattle = true;
    frames(1);  // nextWave is still 1, so the same wave starts over from its first row
    EXPECT_EQ(total(), 6);
    EXPECT_EQ(spawner->spawnState, SpawnState::SPAWNING);
}

TEST_F(SpawnManagerTest, ABattleThatEndsMidWaveStillGetsTheRestOfTheWave) {
    spawner->waveSettings.assign(10, wave("w", 1, {{SkeletonNames::StandartSkeleton, 9}}));
    frames(1);
    spawner->WaveReset();
    frames(1);
    battle.ALIVE = false;
    seconds(2.5f);
    EXPECT_EQ(total(), 9);
    seconds(0.6f);  // the pause after the last row
    EXPECT_EQ(spawner->spawnState, SpawnState::WAITING);  // not completed: no active frame
}

TEST_F(SpawnManagerTest, SlowTimeKeepsTheCountdownAtRealTimeButStretchesRowPauses) {
    singleSkeletonWaves(10);
    spawner->waveSettings[2] = wave("rows", 1, {{SkeletonNames::StandartSkeleton, 6}});
    spawner->timeBetweenWaves = 1;
    frames(1);
    spawner->WaveReset();
    frames(2);  // wave 1 placed and completed
    ASSERT_EQ(total(), 1);
    battle.slowTimeRateSkill = 2;
    engine::Time::setTimeScale(0.5f);
    int countdownFrames = 0;
    while (total() == 1) {
        frames(1);
        ++countdownFrames;
        ASSERT_LT(countdownFrames, 1000);
    }
    EXPECT_NEAR(countdownFrames, 60, 2);  // one real second, as without slow time
    ASSERT_EQ(total(), 4);                // the first row of wave 2
    int pauseFrames = 0;
    while (total() == 4) {
        frames(1);
        ++pauseFrames;
        ASSERT_LT(pauseFrames, 1000);
    }
    EXPECT_NEAR(pauseFrames, 120, 2);  // 1 s of game time is 2 real seconds
}

TEST_F(SpawnManagerTest, PeriodicModeKeepsPlacingOutsideABattle) {
    for (int i = 0; i < 9; ++i) spawner->Skeleton.push_back(makeTemplate("P" + std::to_string(i)));
    spawner->skeletonCountInWave = 2;
    battle.ALIVE = false;
    menu.SpawnEnemyForBattle = false;
    frames(1);
    spawner->SpawnManagerStart();
    seconds(4.9f);
    EXPECT_EQ(total(), 0);
    seconds(0.2f);
    EXPECT_EQ(perPoint(), (std::array<int, 3>{1, 1, 1}));
    seconds(1);
    EXPECT_EQ(perPoint(), (std::array<int, 3>{2, 2, 2}));
    seconds(8);
    EXPECT_EQ(perPoint(), (std::array<int, 3>{4, 4, 4}));
    // Point k draws from entries 3k..3k+2 only.
    for (int k = 0; k < 3; ++k)
        for (engine::Transform* s : parent->transform().child(k)->children()) {
            const int i = s->gameObject().name[1] - '0';
            EXPECT_GE(i, 3 * k);
            EXPECT_LT(i, 3 * k + 3);
        }
}

}  // namespace
