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

// These names serve both as the files to read and as the keys of the map below. loadCombatData
// takes a folder, so the broken cases write out all four even though they edit just one.
const char* kFiles[] = {"battlefield.json", "skeletons.json", "waves.json", "bullets.json"};

// Each call parses the files again, so a case can damage its copy without touching the assets or
// another case.
std::map<std::string, json> shippedFiles() {
    std::map<std::string, json> files;
    for (const char* f : kFiles) {
        std::ifstream in(fs::path(BONESIEGE_ASSET_DIR) / "combat" / f);
        files[f] = json::parse(in);
    }
    return files;
}

// The exact sizes, 9 skeleton kinds and 5 bullets, change only when a kind is added or removed.
// Spawn points and waves have just a lower limit, so the battlefield and the wave list can grow
// without touching this test.
TEST(CombatDataFiles, ShippedFilesLoad) {
    game::combat::CombatData d = game::combat::loadCombatData(fs::path(BONESIEGE_ASSET_DIR) / "combat", 10);
    EXPECT_GE(d.battlefield.spawnPoints.size(), 3u);
    EXPECT_EQ(d.skeletons.size(), 9u);
    EXPECT_GE(d.waves.waves.size(), 10u);
    EXPECT_EQ(d.bullets.size(), 5u);
}

// Total health a wave sends, a rough measure of how hard it is.
int waveHealth(const game::WaveSettings& w, const std::vector<game::SkeletonKindSpec>& kinds) {
    // Each group adds its kind's health times its count. A negative count is legal in the file and
    // places nothing, so it is raised to 0 first: with a health of 30, a count of 4 adds 120 and a
    // count of -3 adds 0 instead of taking 90 away.
    int total = 0;
    for (const auto& g : w.skeletonProperties)
        for (const auto& k : kinds)
            if (k.kind == g.skeletonName) total += k.health * std::max(g.skeletonCount, 0);
    return total;
}

TEST(CombatDataFiles, WavesRiseInASawtoothIntoMixedArmiesWithTheTitanAndTheKing) {
    game::combat::CombatData d = game::combat::loadCombatData(fs::path(BONESIEGE_ASSET_DIR) / "combat", 10);
    const auto& waves = d.waves.waves;
    // This has to be an ASSERT, because the code below indexes waves[1] and waves[9] and would
    // read past the end of a shorter table.
    ASSERT_GE(waves.size(), 12u);
    EXPECT_EQ(waves[1].skeletonProperties.size(), 1u);  // the first battle wave is one kind only
    // A lighter wave is a breather: the one after it is harder than the one before it.
    int breathers = 0;
    // Starting at 2 keeps entry 0 out of the comparison, since waves[i - 1] is then at least the
    // first battle wave. Stopping one short of the end keeps waves[i + 1] valid: with 12 waves, i
    // runs from 2 to 10.
    for (size_t i = 2; i + 1 < waves.size(); ++i)
        if (waveHealth(waves[i], d.skeletons) < waveHealth(waves[i - 1], d.skeletons)) {
            ++breathers;
            // Totals of 100, 60, 130 pass, because 130 is above the 100 that came before the dip.
            // Totals of 100, 60, 90 fail, and so do two drops in a row such as 100, 80, 60. The
            // number printed is the index of the wave after the breather.
            EXPECT_GT(waveHealth(waves[i + 1], d.skeletons), waveHealth(waves[i - 1], d.skeletons)) << "wave " << i + 1;
        }
    EXPECT_GE(breathers, 3);
    // The looped part (entry 9 on) ends harder than it starts.
    EXPECT_GT(waveHealth(waves.back(), d.skeletons), waveHealth(waves[9], d.skeletons));
    // Entry 0 is skipped here too, so the titan and the king must appear in a wave that follows
    // it.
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

// One fault in one otherwise valid set of files. `breakIt` edits the parsed document in place, and
// the test then looks for every part in `expected`, in no particular order, so the wording between
// the parts can change freely.
struct BrokenCase {
    const char* name;
    const char* file;  // the file broken, and the one the message starts with unless `reported` says
    std::function<void(json&)> breakIt;
    std::vector<std::string> expected;  // parts of the message
    // Null means that the message starts with `file`. It is set when damage to one file shows up
    // as a mismatch in another: a fourth spawn point in battlefield.json is reported against
    // skeletons.json, whose kinds still have three entries under 'ways'.
    const char* reported = nullptr;
};

class BrokenDataTest : public ::testing::TestWithParam<BrokenCase> {};

// The shipped files are loaded into memory, one is damaged, all four are written to a temporary
// folder, and the folder is loaded. The undamaged files must be there as well, or the load would
// stop on a missing file before reaching the fault under test.
TEST_P(BrokenDataTest, LoadStopsWithAMessageNamingFileEntryAndField) {
    engine::test_support::TempDir dir;
    auto files = shippedFiles();
    // `at` throws for a name that is not in the map, so a misspelt file name in a case fails the
    // test. Indexing with [] would quietly add an empty document and break nothing.
    GetParam().breakIt(files.at(GetParam().file));
    for (auto& [name, doc] : files) engine::test_support::writeFile(dir / name, doc.dump(2));
    try {
        game::combat::loadCombatData(dir.path(), 10);
        FAIL() << "loaded a broken " << GetParam().file;
    } catch (const game::tables::DataError& e) {
        const std::string msg = e.what();
        const char* file = GetParam().reported ? GetParam().reported : GetParam().file;
        // rfind with position 0 can match only at the very start, so this is a prefix test. A
        // message that mentions the file further along does not pass.
        EXPECT_EQ(msg.rfind(file, 0), 0u) << msg;  // starts with the file's name
        for (const std::string& part : GetParam().expected) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
}

// Both helpers return references, so the edits made by the cases reach the document that is
// written out. On a document without the key, [] would insert a null value instead of failing.
json& waves(json& d) { return d["waves"]; }
json& kinds(json& d) { return d["skeletons"]; }

// The large health values show why a number must be checked before it is narrowed. 4294967297 is
// 2^32 + 1 and would become 1 in 32 bits, which lies inside the allowed 1 to 1000000;
// 18446744073709551615 is 2^64 - 1 and would become -1 as a signed 64-bit number.
// FewerThanTenWaves erases from index 9 on and so leaves nine. Removing one bullet leaves four
// entries, too few for DoubleShot, whose value 4 needs a table of at least 5. Expected texts quote
// shipped positions and names, so editing the assets can require editing them.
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
        BrokenCase{"CountBeyondItsBound", "waves.json", [](json& d) { waves(d)[1]["groups"][0]["count"] = 1001; },
                   {"waves[1] (First Bones), groups[0]", "field 'count'", "from -1000 to 1000", "1001"}},
        BrokenCase{"HealthBeyond32BitsIsRefusedNotWrapped", "skeletons.json",
                   [](json& d) { kinds(d)[0]["health"] = 10000000000LL; },
                   {"skeletons[0] (StandartSkeleton)", "field 'health'", "from 1 to 1000000", "10000000000"}},
        BrokenCase{"HealthThatWouldWrapToOne", "skeletons.json", [](json& d) { kinds(d)[0]["health"] = 4294967297LL; },
                   {"field 'health'", "4294967297"}},
        BrokenCase{"HealthBeyondSigned64Bits", "skeletons.json",
                   [](json& d) { kinds(d)[0]["health"] = 18446744073709551615ULL; },
                   {"field 'health'", "from 1 to 1000000"}},
        BrokenCase{"BulletCountThatWouldStallABattle", "bullets.json", [](json& d) { d["bullets"][1]["count"] = 100000; },
                   {"bullets[1] (Standart)", "field 'count'", "from 0 to 100"}},
        BrokenCase{"WalkerSpeedBeyondAFloat", "skeletons.json", [](json& d) { kinds(d)[1]["speed"] = 1e300; },
                   {"skeletons[1] (SwordSkeleton)", "field 'speed'", "found 1e+300"}},
        BrokenCase{"WalkerSpeedBeyondItsBound", "skeletons.json", [](json& d) { kinds(d)[1]["speed"] = 5000; },
                   {"field 'speed'", "at most 50", "metres per second"}},
        BrokenCase{"MisspeltTopLevelKey", "waves.json",
                   [](json& d) { d["timeBetweenWave"] = d["timeBetweenWaves"]; d.erase("timeBetweenWaves"); },
                   {"field 'timeBetweenWave'", "not a field", "did you mean 'timeBetweenWaves'"}},
        BrokenCase{"UnknownKeyInAnEntry", "skeletons.json", [](json& d) { kinds(d)[2]["healht"] = 5; },
                   {"skeletons[2] (ArcherSkeleton)", "field 'healht'", "did you mean 'health'"}},
        BrokenCase{"UnknownKeyDeepInAnEntry", "skeletons.json",
                   [](json& d) { kinds(d)[0]["ways"][1]["variants"][0]["colour"] = {1, 0, 0}; },
                   {"skeletons[0] (StandartSkeleton), ways[1], variants[0]", "field 'colour'", "not a field"}},
        BrokenCase{"UnknownKeyInABulletEntry", "bullets.json", [](json& d) { d["bullets"][2]["radius"] = 3; },
                   {"bullets[2] (Nuke)", "field 'radius'", "not a field"}},
        BrokenCase{"UnknownKeyOnASpawnPoint", "battlefield.json", [](json& d) { d["spawnPoints"][1]["height"] = 3; },
                   {"spawnPoints[1]", "field 'height'", "not a field"}},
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

// Zero and negative counts are valid input, unlike the 1001 refused above. Both must come through
// unchanged: the -3 is not raised to 0 while loading, so code that adds up counts has to clamp
// them itself, as waveHealth does.
TEST(CombatDataFiles, GroupsOfZeroOrFewerSkeletonsLoadAsPlacingNothing) {
    engine::test_support::TempDir dir;
    auto files = shippedFiles();
    waves(files.at("waves.json"))[1]["groups"][0]["count"] = 0;
    waves(files.at("waves.json"))[2]["groups"][0]["count"] = -3;
    // Only waves.json is written, because loadWaveTable takes the path of a single file and not
    // the combat folder.
    engine::test_support::writeFile(dir / "waves.json", files.at("waves.json").dump(2));
    game::WaveTableSpec spec = game::loadWaveTable(dir / "waves.json");
    EXPECT_EQ(spec.waves[1].skeletonProperties[0].skeletonCount, 0);
    EXPECT_EQ(spec.waves[2].skeletonProperties[0].skeletonCount, -3);
}

// Faults only raw text can hold: keys listed twice, numbers beyond a double, deep nesting.
struct RawCase {
    const char* name;
    // The text is kept raw because a parsed object holds one value per key, so a repeated key
    // could not be expressed as a json value. It is a std::string because some cases join it from
    // pieces built by nested().
    std::string text;
    std::vector<std::string> expected;
};

class RawDataTest : public ::testing::TestWithParam<RawCase> {};

// The text passes through two stages, and either may refuse it. Parsing has to catch repeated
// keys, since the repeat is gone once the object is built, while a value of the wrong type is
// found only when the reader asks for that field.
TEST_P(RawDataTest, IsRefusedWithFileEntryAndKey) {
    try {
        auto doc = game::tables::parseJsonText(GetParam().text, "waves.json");
        game::tables::FieldReader top("waves.json", "", doc);
        // The fields are read in this order, so each case that targets 'rate' carries a valid
        // timeBetweenWaves of 12; otherwise the first read would throw and hide the fault.
        top.positive("timeBetweenWaves", "seconds");
        top.number("rate");
        // The text is cut to 80 characters because the deepest case is over 200000 characters
        // long.
        FAIL() << "accepted " << GetParam().text.substr(0, 80);
    } catch (const game::tables::DataError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(msg.rfind("waves.json: ", 0), 0u) << msg;
        for (const std::string& part : GetParam().expected) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
}

// Builds valid JSON of empty lists inside one another: nested(3) gives [[[]]].
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The two nesting cases lie on either side of the limit of 64. With the enclosing object,
// nested(60) is 61 levels deep, so it parses and fails later as a value that is not a number,
// shown shortened with "..."; nested(100000) is refused for its depth. 1e999 is beyond the largest
// double, about 1.8e308, and must be an error instead of turning into infinity. In
// EntryKeyListedTwice the repeat sits inside two lists, so the message must give the path
// waves[1], groups[0].
INSTANTIATE_TEST_SUITE_P(
    Raw, RawDataTest,
    ::testing::Values(
        RawCase{"TopLevelKeyListedTwice", R"({"timeBetweenWaves": 12, "rate": 1, "timeBetweenWaves": 3})",
                {"top level", "field 'timeBetweenWaves' is listed twice"}},
        RawCase{"EntryKeyListedTwice",
                R"({"timeBetweenWaves": 12, "rate": 1, "waves": [{"name": "a"}, {"groups": [{"kind": "X", "count": 1, "count": 9}]}]})",
                {"waves[1], groups[0]", "field 'count' is listed twice"}},
        RawCase{"NumberBeyondADoubleIsNotInfinity", R"({"timeBetweenWaves": 1e999, "rate": 1})",
                {"not valid JSON", "1e999"}},
        RawCase{"DeepNestingInAWrongTypedField", R"({"timeBetweenWaves": 12, "rate": )" + nested(100000) + "}",
                {"nested deeper than 64 levels"}},
        RawCase{"ShallowNestingInAWrongTypedFieldIsShownShort", R"({"timeBetweenWaves": 12, "rate": )" + nested(60) + "}",
                {"field 'rate'", "must be a number", "[[[[", "..."}}),
    [](const ::testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

// The document has two faults, a count of the wrong type and the unknown key 'colour'. The failed
// read throws while `r` is alive, so `r` is destroyed during unwinding; its check for unknown keys
// must stay silent then, because a second exception escaping at that point would end the program.
TEST(FieldReader, AnErrorOnItsWayIsReportedRatherThanTheUnknownKeys) {
    const json doc = {{"count", "three"}, {"colour", "red"}};
    try {
        game::tables::FieldReader r("t.json", "entry 1", doc);
        r.integer("count");
        FAIL();
    } catch (const game::tables::DataError& e) {
        EXPECT_EQ(std::string(e.what()), "t.json: entry 1: field 'count': must be a whole number, found \"three\"");
    }
}

// Some loaders go through the keys themselves instead of asking for each by name. Calling object()
// counts as reading all of them, so finish() has no unknown key left to report.
TEST(FieldReader, ALoaderThatWalksTheRawObjectAcceptsItsKeys) {
    const json doc = {{"hello", "Merhaba"}, {"play", "Oyna"}};
    game::tables::FieldReader r("texts.json", "", doc);
    EXPECT_EQ(r.object().size(), 2u);
    EXPECT_NO_THROW(r.finish());
}

// A reader checks for unread keys when it goes out of scope, so a loader gets the check without
// calling finish().
TEST(FieldReader, UnknownKeysOfAnElementAreReportedWhenItsReaderEnds) {
    // The extra braces make "groups" a list that holds one object, which is the element read below
    // as groups[0].
    const json doc = {{"groups", {{{"kind", "KING"}, {"cuont", 2}}}}};
    game::tables::FieldReader top("waves.json", "waves[0] (Last)", doc);
    try {
        {
            // The inner block ends the life of `g` inside the try, and the exception comes from
            // its closing brace. The third argument is the label shown in the message as (KING).
            game::tables::FieldReader g = top.element("groups", 0, "KING");
            g.text("kind");
            // "count" is absent, so this read falls back to 0 without an error. Asking for it is
            // what makes 'count' a known field that can be suggested for 'cuont'.
            g.integerOr("count", 0);
        }
        FAIL();
    } catch (const game::tables::DataError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "waves.json: waves[0] (Last), groups[0] (KING): field 'cuont': is not a field here; did you mean 'count'?");
    }
    // Taking an element counted as reading "groups", so the outer reader has nothing to report; an
    // exception here would fail the test.
    top.finish();
}

TEST(CombatDataFiles, BadJsonNamesTheFileAndTheLine) {
    try {
        game::loadWaveTable(fs::path(BONESIEGE_TEST_DATA) / "combat" / "trailing_comma.json");
        FAIL() << "parsed a file with a syntax error";
    } catch (const game::tables::DataError& e) {
        const std::string msg = e.what();
        // The message starts with the bare file name although the loader was given a full path.
        EXPECT_EQ(msg.rfind("trailing_comma.json: not valid JSON", 0), 0u) << msg;
        EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
    }
}

// The folder is empty, so all four files are missing. The message names battlefield.json, which
// fixes it as the file whose absence is reported first.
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
