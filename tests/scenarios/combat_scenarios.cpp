// Whole runs of the real game for the combat: waves walking in, tap fire through the input, an idle
// player overrun, the bot's battle and its summary, and a broken data file stopping the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/combat_assets.hpp"
#include "tests/support/run_game.hpp"

namespace {

using testing_support::CombatAssets;
using testing_support::runGame;
using testing_support::runGameArgs;

// The intro plays 3 s; then the play button, the king's entrance (the enemies may come about 7 s
// after the press) and the camera settling (8 s after it).
const std::string kToBattle = "wait 3.1\nclick PlayButton\n";

namespace fs = std::filesystem;

TEST(CombatScenario, FirstWavePlacesOneSkeletonAtEachPointAndTheCycleGoesOn) {
    // Wave 1: three standard skeletons at 0.5 rows a second; wave 2: six; 12 s between waves.
    CombatAssets assets("steady_waves.json");
    auto r = runGame(kToBattle +
                         "expect SpawnManager.nextWave == 1\n"
                         "wait 7.5\n"
                         "expect MenuManager.SpawnEnemyForBattle == true\n"
                         "expect SpawnManager.spawnState == \"SPAWNING\"\n"
                         "get SpawnParent/SpawnPoint0\n"
                         "get SpawnParent/SpawnPoint1\n"
                         "get SpawnParent/SpawnPoint2\n"
                         // The row's pause of 1 / rate = 2 s, then the wave completes and the next one
                         // is counted down from timeBetweenWaves (12 s).
                         "wait 2.1\n"
                         "expect SpawnManager.nextWave == 2\n"
                         "expect SpawnManager.spawnState == \"COUNTING\"\n"
                         "expect SpawnManager.nextWaveSpawnTime > 9\n"
                         "expect SpawnManager.nextWaveSpawnTime < 12\n"
                         // Wave 2 (six skeletons: two rows, two pauses) runs a while, then completes.
                         "wait 13\n"
                         "expect SpawnManager.spawnState == \"SPAWNING\"\n"
                         "expect SpawnManager.nextWave == 2\n"
                         "wait 4\n"
                         "expect SpawnManager.nextWave == 3\n",
                     {"--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const std::string& line : lines) {
        auto point = nlohmann::json::parse(line);
        ASSERT_EQ(point["children"].size(), 1u) << line;
        EXPECT_NE(point["children"][0].get<std::string>().find("StandartSkeleton"), std::string::npos) << line;
    }
}

TEST(CombatScenario, TapOnTheFieldFiresAndTheCoolDownHoldsASecondTap) {
    auto r = runGame(kToBattle +
                         "wait 8.2\n"
                         "expect BattleManager.CameraIsBattlePoint == true\n"
                         "expect BulletManager.currentBulletName == \"Standart\"\n"
                         "tap 540 960\n"
                         "expect BulletManager.fireRate == \"START\"\n"
                         "expect BulletManager.nextFire > 0.1\n"
                         "get StandartBullet\n"
                         "tap 540 960\n"
                         "expect BulletManager.nextFire < 0.14\n"
                         "wait 0.3\n"
                         "expect BulletManager.fireRate == \"END\"\n",
                     {"--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("StandartBullet(Clone)"), std::string::npos) << r.out;
}

// The run ends while an area blast still sounds: the world's teardown stops that sound, so the audio
// back-end must outlive the world (a sanitizer build reports the read otherwise).
TEST(CombatScenario, ARunThatEndsWhileABlastSoundsStopsItCleanly) {
    auto r = runGame(kToBattle +
                         "wait 8.2\n"
                         "call BulletManager.BulletSetData NukeArea\n"
                         "tap 540 700\n"
                         "wait 0.3\n"  // the blast has landed and sounds for a moment
                         "count :AudioSource\n",
                     {"--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    auto lines = r.lines();
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_GE(std::stoi(lines.back()), 1) << "a blast is still sounding at the end";
}

TEST(CombatScenario, AShotIntoTheGroundRaisesADustPuffAndNoHitMarker) {
    auto r = runGame(kToBattle +
                         "wait 8.2\n"
                         "tap 540 700\n"  // low on the screen: the ground some metres out, no skeleton near
                         "wait 0.6\n"
                         "get MissPuff(Clone)\n"
                         "expect HitFeedbackLayer.popsShown == 0\n",
                     {"--seed", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("\"particles\""), std::string::npos) << r.out;
}

TEST(CombatScenario, IdlePlayerLosesWithinAFewMinutes) {
    auto r = runGame(kToBattle +
                         "wait 40\n"
                         "expect BattleManager.ALIVE == true\n"
                         "wait 140\n"
                         "expect BattleManager.ALIVE == false\n"
                         "expect PlayerHealth.CurrentHealth <= 0\n"
                         "expect Player:PlayerDamage.hitsReceived > 5\n",
                     {"--seed", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
}

TEST(CombatScenario, BotPlaysARealBattleAndPrintsItsSummary) {
    testing_support::TempFolder prefs;
    auto r = runGameArgs({"--headless", "--bot", "--seconds", "150", "--seed", "7", "--prefs", prefs.file("p.db")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 1u) << r.out;
    auto s = nlohmann::json::parse(lines[0]);
    EXPECT_GE(s["wavesStarted"].get<int>(), 5);
    EXPECT_GE(s["kills"].size(), 3u);  // several kinds came and died
    EXPECT_GT(s["totalKills"].get<int>(), 20);
    EXPECT_GT(s["shots"].get<int>(), s["totalKills"].get<int>());
    EXPECT_LE(s["taps"].get<double>(), 7.0 * s["realSeconds"].get<double>() + 1);
    EXPECT_TRUE(s["died"].is_boolean());
    EXPECT_GT(s["survivalSeconds"].get<double>(), 100);
    // The same seed plays the same battle.
    auto again = runGameArgs({"--headless", "--bot", "--seconds", "150", "--seed", "7", "--prefs", prefs.file("q.db")});
    EXPECT_EQ(again.out, r.out);
}

TEST(CombatScenario, BrokenWaveTableStopsTheStartWithItsMessage) {
    testing_support::TempFolder assets;
    fs::create_directories(fs::path(assets.path()) / "combat");
    for (const char* f : {"battlefield.json", "skeletons.json", "bullets.json"})
        fs::copy_file(fs::path(BONESIEGE_ASSET_DIR) / "combat" / f, fs::path(assets.path()) / "combat" / f);
    std::ifstream in(fs::path(BONESIEGE_ASSET_DIR) / "combat" / "waves.json");
    auto waves = nlohmann::json::parse(in);
    waves["waves"][3]["rate"] = 0;
    std::ofstream(fs::path(assets.path()) / "combat" / "waves.json") << waves.dump(2);
    setenv("BONESIEGE_ASSETS", assets.path().c_str(), 1);
    auto r = runGame("frames 1\n");
    unsetenv("BONESIEGE_ASSETS");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("waves.json: waves[3] (Blades): field 'rate': must be greater than 0"), std::string::npos)
        << r.err;
}

}  // namespace
