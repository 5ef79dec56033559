// The combat data files: the shipped ones load and make a felt difficulty curve; each broken rule
// stops the load with a message naming the file, the entry and the field.
#include "game/combat/combat_setup.hpp"

#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/tables/data_file.hpp"
#include "game/enemies/skeleton_catalogue_file.hpp"
#include "game/enemies/wave_table_file.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* kFiles[] = {"battlefield.json", "skeletons.json", "waves.json", "bullets.json"};

std::map<std::string, json> shippedFiles() {
    std::map<std::string, json> files;
    for (const char* f : kFiles) {
        std::ifstream in(fs::path(BONESIEGE_ASSET_DIR) / "combat" / f);
        files[f] = json::parse(in);
    }
    return files;
}

TEST(CombatDataFiles, ShippedFilesLoad) {
    game::combat::CombatData d = game::combat::loadCombatData(fs::path(BONESIEGE_ASSET_DIR) / "combat", 10);
    EXPECT_GE(d.battlefield.spawnPoints.size(), 3u);
    EXPECT_EQ(d.skeletons.size(), 9u);
    EXPECT_GE(d.waves.waves.size(), 10u);
    EXPECT_EQ(d.bullets.size(), 5u);
}

// Total health a wave sends, a rough measure of how hard it is.
int waveHealth(const game::WaveSettings& w, const std::vector<game::SkeletonKindSpec>& kinds) {
    int total = 0;
    for (const auto& g : w.skeletonProperties)
        for (const auto& k : kinds)
            if (k.kind == g.skeletonName) total += k.health * std::max(g.skeletonCount, 0);
    return total;
}

TEST(CombatDataFiles, WavesRiseInASawtoothIntoMixedArmiesWithTheTitanAndTheKing) {
    game::combat::CombatData d = game::combat::loadCombatData(fs::path(BONESIEGE_ASSET_DIR) / "combat", 10);
    const auto& waves = d.waves.waves;
    ASSERT_GE(waves.size(), 12u);
    EXPECT_EQ(waves[1].skeletonProperties.size(), 1u);  // the first battle wave is one kind only
    // A lighter wave is a breather: the one after it is harder than the one before it.
    int breathers = 0;
    for (size_t i = 2; i + 1 < waves.size(); ++i)
        if (waveHealth(waves[i], d.skeletons) < waveHealth(waves[i - 1], d.skeletons)) {
            ++breathers;
            EXPECT_GT(waveHealth(waves[i + 1], d.skeletons), waveHealth(waves[i - 1], d.skeletons)) << "wave " << i + 1;
        }
    EXPECT_GE(breathers, 3);
    // The looped part (entry 9 on) ends harder than it starts.
    EXPECT_GT(waveHealth(waves.back(), d.skeletons), waveHealth(waves[9], d.skeletons));
    bool titan = false, king = false;
    for (size_t i = 1; i < waves.size(); ++i)
        for (const auto& g : waves[i].skeletonProperties) {
            titan = titan || g.skeletonName == game::SkeletonNames::TITAN;
            king = king || g.skeletonName == game::SkeletonNames::KING;
        }
    EXPECT_TRUE(titan);
    EXPECT_TRUE(king);
    EXPECT_GE(waves.back().skeletonProperties.size(), 4u);  // the looping end mixes many kinds
}

struct BrokenCase {
    const char* name;
    const char* file;  // the file broken, and the one the message starts with unless `reported` says
    std::function<void(json&)> breakIt;
    std::vector<std::string> expected;  // parts of the message
    const char* reported = nullptr;
};

class BrokenDataTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDataTest, LoadStopsWithAMessageNamingFileEntryAndField) {
    engine::test_support::TempDir dir;
    auto files = shippedFiles();
    GetParam().breakIt(files.at(GetParam().file));
    for (auto& [name, doc] : files) engine::test_support::writeFile(dir / name, doc.dump(2));
    try {
        game::combat::loadCombatData(dir.path(), 10);
        FAIL() << "loaded a broken " << GetParam().file;
    } catch (const game::tables::DataError& e) {
        const std::string msg = e.what();
        const char* file = GetParam().reported ? GetParam().reported : GetParam().file;
        EXPECT_EQ(msg.rfind(file, 0), 0u) << msg;  // starts with the file's name
        for (const std::string& part : GetParam().expected) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
}

json& waves(json& d) { return d["waves"]; }
json& kinds(json& d) { return d["skeletons"]; }

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDataTest,
    ::testing::Values(
        BrokenCase{"FewerThanTenWaves", "waves.json", [](json& d) { waves(d).erase(waves(d).begin() + 9, waves(d).end()); },
                   {"field 'waves'", "has 9 entries", "at least 10"}},
        BrokenCase{"RateZero", "waves.json", [](json& d) { waves(d)[4]["rate"] = 0; },
                   {"waves[4] (Quiet Field)", "field 'rate'", "greater than 0"}},
        BrokenCase{"RateMissing", "waves.json", [](json& d) { waves(d)[2].erase("rate"); },
                   {"waves[2] (Rattle)", "field 'rate'", "missing"}},
        BrokenCase{"UnknownKindInAWave", "waves.json", [](json& d) { waves(d)[3]["groups"][1]["kind"] = "Zombie"; },
                   {"waves[3] (Blades), groups[1] (Zombie)", "field 'kind'", "unknown skeleton kind 'Zombie'"}},
        BrokenCase{"NegativeCount", "waves.json", [](json& d) { waves(d)[1]["groups"][0]["count"] = -3; },
                   {"waves[1] (First Bones), groups[0]", "field 'count'", "negative"}},
        BrokenCase{"TooFewSpawnPointEntries", "skeletons.json", [](json& d) { kinds(d)[2]["ways"].erase(2); },
                   {"skeletons[2] (ArcherSkeleton)", "field 'ways'", "has 2 entries", "one per spawn point (3)"}},
        BrokenCase{"EmptyTemplateList", "skeletons.json", [](json& d) { kinds(d)[0]["ways"][1]["variants"] = json::array(); },
                   {"skeletons[0] (StandartSkeleton), ways[1]", "field 'variants'", "spawn point 1"}},
        BrokenCase{"UnknownKindInTheCatalogue", "skeletons.json", [](json& d) { kinds(d)[5]["kind"] = "Ghost"; },
                   {"skeletons[5] (Ghost)", "field 'kind'", "unknown skeleton kind 'Ghost'"}},
        BrokenCase{"KindMissingFromTheCatalogue", "skeletons.json", [](json& d) { kinds(d).erase(8); },
                   {"field 'skeletons'", "no entry for kind 'KING'"}},
        BrokenCase{"KindListedTwice", "skeletons.json", [](json& d) { kinds(d)[3]["kind"] = "SwordSkeleton"; },
                   {"skeletons[3] (SwordSkeleton)", "field 'kind'", "already listed at skeletons[1]"}},
        BrokenCase{"ShieldKindWithoutShieldInItsName", "skeletons.json",
                   [](json& d) { kinds(d)[4]["ways"][0]["variants"][0]["name"] = "SwordGuard"; },
                   {"skeletons[4] (SwordAndShieldSkeleton), ways[0], variants[0]", "field 'name'", "must contain \"Shield\""}},
        BrokenCase{"WizardNotNamedWizard", "skeletons.json",
                   [](json& d) { kinds(d)[6]["ways"][2]["variants"][1]["name"] = "Mage"; },
                   {"skeletons[6] (WizardSkeleton), ways[2], variants[1]", "must contain \"Wizard\""}},
        BrokenCase{"DamagingName", "skeletons.json",
                   [](json& d) { kinds(d)[0]["ways"][0]["variants"][0]["name"] = "BulletSkeleton"; },
                   {"field 'name'", "\"Bullet\""}},
        BrokenCase{"HealthZero", "skeletons.json", [](json& d) { kinds(d)[7]["health"] = 0; },
                   {"skeletons[7] (TITAN)", "field 'health'"}},
        BrokenCase{"AttackStyle", "skeletons.json", [](json& d) { kinds(d)[1]["attack"] = "magic"; },
                   {"skeletons[1] (SwordSkeleton)", "field 'attack'", "\"melee\" or \"ranged\""}},
        BrokenCase{"FewerThanThreeSpawnPoints", "battlefield.json", [](json& d) { d["spawnPoints"].erase(1); },
                   {"field 'spawnPoints'", "has 2 spawn points", "at least 3"}},
        BrokenCase{"SpawnPointPosition", "battlefield.json", [](json& d) { d["spawnPoints"][0]["position"] = {1, 2}; },
                   {"spawnPoints[0] (SpawnPointLeft)", "field 'position'", "three numbers"}},
        BrokenCase{"MoreSpawnPointsThanTemplates", "battlefield.json",
                   [](json& d) { d["spawnPoints"].push_back(d["spawnPoints"][0]); },
                   {"skeletons[0] (StandartSkeleton)", "field 'ways'", "one per spawn point (4)"}, "skeletons.json"},
        BrokenCase{"StandardBulletDamage", "bullets.json", [](json& d) { d["bullets"][1]["damage"] = 12; },
                   {"bullets[1] (Standart)", "field 'damage'", "Damage1X (10)"}},
        BrokenCase{"BulletTableTooShortToOfferEveryKind", "bullets.json", [](json& d) { d["bullets"].erase(0); },
                   {"field 'bullets'", "has 4 entries", "DoubleShot (4)", "at least 5"}},
        BrokenCase{"UnknownBulletKind", "bullets.json", [](json& d) { d["bullets"][3]["kind"] = "Laser"; },
                   {"bullets[3] (Spread)", "field 'kind'", "unknown bullet kind 'Laser'"}},
        BrokenCase{"UnknownProjectile", "bullets.json", [](json& d) { d["bullets"][4]["projectile"] = "Rocket"; },
                   {"bullets[4] (Double)", "field 'projectile'", "'Rocket'"}},
        BrokenCase{"AreaKindWithoutAnAreaProjectile", "bullets.json",
                   [](json& d) { d["bullets"][2]["projectile"] = "StandartBullet"; },
                   {"bullets[2] (Nuke)", "field 'projectile'", "area-damage volume"}},
        BrokenCase{"SpecialKindWithoutDuration", "bullets.json", [](json& d) { d["bullets"][3].erase("effectDuration"); },
                   {"bullets[3] (Spread)", "field 'effectDuration'"}},
        BrokenCase{"TextWhereANumberBelongs", "bullets.json", [](json& d) { d["bullets"][1]["count"] = "one"; },
                   {"bullets[1] (Standart)", "field 'count'", "whole number", "\"one\""}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(CombatDataFiles, BadJsonNamesTheFileAndTheLine) {
    try {
        game::loadWaveTable(fs::path(BONESIEGE_TEST_DATA) / "combat" / "trailing_comma.json");
        FAIL() << "parsed a file with a syntax error";
    } catch (const game::tables::DataError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(msg.rfind("trailing_comma.json: not valid JSON", 0), 0u) << msg;
        EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
    }
}

TEST(CombatDataFiles, MissingFileSaysWhereItWasLookedFor) {
    engine::test_support::TempDir dir;
    try {
        game::combat::loadCombatData(dir.path(), 10);
        FAIL();
    } catch (const game::tables::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("battlefield.json: cannot be read"), std::string::npos) << e.what();
    }
}

}  // namespace
