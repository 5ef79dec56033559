// The skill table: the shipped file loads into one entry per skill that the game can use, and each
// broken rule stops the load with a message naming the file, the entry and the field.
#include "game/skills/skill_table_file.hpp"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/sprite_atlas.hpp"
#include "game/art/sprites.hpp"
#include "game/skills/skill_templates.hpp"
#include "game/skills/skills_setup.hpp"
#include "game/tables/data_file.hpp"
#include "tests/engine/app/temp_dir.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The shipped table is parsed again on each call, so every broken case edits a document of its own
// and leaves nothing behind for the next one.
json shipped() {
    std::ifstream in(fs::path(BONESIEGE_ASSET_DIR) / "skills" / "skills.json");
    return json::parse(in);
}

// The result is a reference into `doc`, which is what lets a case write `entry(d,
// "Storm")["damage"] = -3` and change the document itself. Entries are found by their "skill"
// value, not by position, but the expected messages do contain positions such as skills[3], so
// reordering the shipped file means updating them.
json& entry(json& doc, const std::string& skill) {
    for (auto& e : doc["skills"])
        if (e["skill"] == skill) return e;
    // A case that names a skill the file lacks throws here, outside the try block of the test, so
    // it fails instead of passing as a refused load.
    throw std::logic_error("no entry " + skill);
}

TEST(SkillTableFile, ShippedFileHasOneUsableEntryPerSkill) {
    auto table = game::skills::loadSkillData(fs::path(BONESIEGE_ASSET_DIR) / "skills");
    ASSERT_EQ(table.size(), 4u);
    // Entries are counted for each value from 0 up to kSkillNameCount, so a missing skill (n is 0)
    // and a repeated one (n is 2) both fail. This relies on the enum values running from 0 without
    // gaps.
    for (int i = 0; i < game::kSkillNameCount; ++i) {
        int n = 0;
        for (const auto& e : table) n += static_cast<int>(e.skill) == i ? 1 : 0;
        EXPECT_EQ(n, 1) << i;
    }
    for (const auto& e : table) {
        if (e.skill == game::SkillNames::Meteor) {
            EXPECT_GE(e.dropPoints.size(), 4u);
            for (const auto& p : e.dropPoints) EXPECT_GT(p.y, 10);  // they fall from the sky
        }
        if (e.skill == game::SkillNames::SlowTime) {
            EXPECT_GT(e.rate, 1);  // it slows, never hurries
        }
        if (e.skill == game::SkillNames::Storm || e.skill == game::SkillNames::Meteor) {
            EXPECT_GT(e.damage, 0);
        }
    }
}

// loadSkillData is handed only a folder, so the sprite names are checked here against an atlas
// filled by paintSprites. The name is printed on failure to show which entry to correct.
TEST(SkillTableFile, ShippedFileNamesOnlyPaintedSprites) {
    engine::SpriteAtlas atlas;
    game::art::paintSprites(atlas);
    for (const auto& e : game::skills::loadSkillData(fs::path(BONESIEGE_ASSET_DIR) / "skills"))
        EXPECT_NE(atlas.find(e.sprite), nullptr) << e.sprite;
}

// One fault: `change` edits a valid document in place, and `message` is a piece of text that the
// error must contain, with or without the file name in front.
struct Broken {
    const char* name;
    std::function<void(json&)> change;
    const char* message;
};

class BrokenSkillTable : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenSkillTable, StopsTheLoadNamingTheEntryAndField) {
    json doc = shipped();
    GetParam().change(doc);
    engine::test_support::TempDir dir;
    fs::create_directories(fs::path(dir.path()) / "skills");
    // The stream is an unnamed temporary, so it is flushed and closed at the end of this
    // statement. A named stream would still be open during the load below, and part of the text
    // could still be in its buffer.
    std::ofstream(fs::path(dir.path()) / "skills" / "skills.json") << doc.dump(2);
    try {
        game::skills::loadSkillData(fs::path(dir.path()) / "skills");
        FAIL() << "loaded";
    } catch (const game::tables::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Positions count from 0 and the name in brackets is the display name, so the skill "Meteor"
// appears as skills[3] (Meteor Shower). SkillTwice turns Meteor into a second Storm, which also
// leaves Meteor without an entry; the repeat is the fault that must be reported. The last lambda
// turns `name` into the test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenSkillTable,
    ::testing::Values(
        Broken{"MeteorWithoutRate", [](json& d) { entry(d, "Meteor")["rate"] = 0; },
               "skills.json: skills[3] (Meteor Shower): field 'rate': must be greater than 0"},
        Broken{"MeteorWithoutDropPoints", [](json& d) { entry(d, "Meteor")["dropPoints"] = json::array(); },
               "skills[3] (Meteor Shower): field 'dropPoints': has no drop point"},
        Broken{"DropPointNotThreeNumbers", [](json& d) { entry(d, "Meteor")["dropPoints"][1] = json::array({1, 2}); },
               "field 'dropPoints[1]': must be a list of three numbers"},
        Broken{"MeteorThatCannotBePushed", [](json& d) { entry(d, "Meteor")["projectile"] = "StormStrike"; },
               "field 'projectile': 'StormStrike' has no rigid body"},
        Broken{"UnknownTemplate", [](json& d) { entry(d, "Storm")["projectile"] = "Thunder"; },
               "skills[2] (Storm): field 'projectile': no skill template is named 'Thunder'"},
        Broken{"StormStrikesWithoutTemplate", [](json& d) { entry(d, "Storm").erase("projectile"); },
               "skills[2] (Storm): field 'projectile': is missing"},
        Broken{"SlowTimeWithoutFactor", [](json& d) { entry(d, "SlowTime")["rate"] = 0; },
               "skills[1] (Slow Time): field 'rate': must be greater than 0"},
        Broken{"NegativeDamage", [](json& d) { entry(d, "Storm")["damage"] = -3; },
               "field 'damage': must not be negative"},
        Broken{"UnknownSkill", [](json& d) { entry(d, "Storm")["skill"] = "Blizzard"; },
               "field 'skill': unknown skill 'Blizzard'"},
        Broken{"SkillTwice", [](json& d) { entry(d, "Meteor")["skill"] = "Storm"; }, "Storm is listed twice"},
        Broken{"NoneMissing", [](json& d) { d["skills"].erase(0); }, "field 'skills': has no entry for skill 'None'"},
        Broken{"NoSprite", [](json& d) { entry(d, "Meteor")["sprite"] = ""; }, "field 'sprite': must name the picture"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
