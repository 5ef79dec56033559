// Whole runs of the real game for the skills and pots: the first offer after a minute of battle and
// slow time's factor, a storm's damage at the press, a meteor shower's blasts, pots carried from one
// run to the next in the same preference file, and the bot using both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/combat_assets.hpp"
#include "tests/support/run_game.hpp"

namespace {

using nlohmann::json;
using testing_support::runGame;
using testing_support::runGameArgs;

// The intro plays 3 s; the battle starts at the play button's release. Its first skill is prepared
// at that moment and offered 60 s later; which one depends on the seed: 2 prepares the storm, 4 slow
// time, 6 the meteor shower.
const std::string kToBattle = "wait 3.1\nclick PlayButton\n";
// An idle player is overrun in about a minute; a thick skin keeps it in the battle while a script
// looks at the skills (negative damage adds health).
const std::string kThickSkin = "call PlayerHealth.DamagePlayer -5000\n";
const std::string kButton = "Canvas/SafeArea/BattleCanvas/SkillButton";

// Waits for the first offer, checks it is `skill`, lists the storm's targets and presses the button.
std::string pressFirstOffer(const std::string& skill) {
    return kToBattle + kThickSkin + "wait 60.5\nexpect SkillManager.currentSkillName == \"" + skill +
           "\"\ncall SkillManager.StormTargets\nclick " + kButton + "\n";
}

json shippedSkill(const std::string& name) {
    std::ifstream in(std::filesystem::path(BONESIEGE_ASSET_DIR) / "skills" / "skills.json");
    const json doc = json::parse(in);
    for (const json& e : doc["skills"])
        if (e["skill"] == name) return e;
    return {};
}

// The lines that parse as JSON arrays: the answers of the StormTargets calls, in order.
std::vector<json> targetLists(const testing_support::GameRun& r) {
    std::vector<json> out;
    for (const std::string& line : r.lines())
        if (!line.empty() && line.front() == '[') out.push_back(json::parse(line));
    return out;
}

std::map<uint64_t, json> byId(const json& list) {
    std::map<uint64_t, json> out;
    for (const json& t : list) out[t["id"].get<uint64_t>()] = t;
    return out;
}

TEST(SkillsScenario, FirstSkillComesAfterAMinuteAndSlowTimeSlowsTheGameForItsRealSeconds) {
    const json slow = shippedSkill("SlowTime");
    const float r = slow["rate"].get<float>();
    const float realSeconds = slow["effectDuration"].get<float>();
    auto run = runGame(kToBattle + kThickSkin +
                           "expect SkillManager.currentSkillName == \"None\"\n"
                           "expect " + kButton + ":Image.enabled == false\n"
                           "wait 59.8\n"
                           "expect SkillManager.currentSkillName == \"None\"\n"
                           "wait 0.4\n"
                           "expect SkillManager.currentSkillName == \"SlowTime\"\n"
                           "expect " + kButton + ":Image.enabled == true\n"
                           "expect " + kButton + ":Image.sprite == \"skill_slowtime\"\n"
                           "click " + kButton + "\n"
                           "expect SkillManager.currentSkillName == \"None\"\n"
                           "expect SkillManager.skillState == \"SPAWNING\"\n"
                           "expect time.timeScale == " + std::to_string(1 / r) + "\n"
                           "expect BattleManager.slowTimeRateSkill == " + std::to_string(r) + "\n"
                           "expect BattleManager.slowTimeSkillActive == true\n"
                           "wait 1\n"
                           "expect Canvas/SafeArea/BattleCanvas/SlowTimeTint:SlowTimeTint.strength == 1\n"
                           // Script waits are real seconds, the slow time's length too.
                           "wait " + std::to_string(realSeconds - 0.3f - 1) + "\n"
                           "expect BattleManager.slowTimeRateSkill == " + std::to_string(r) + "\n"
                           "expect time.timeScale == " + std::to_string(1 / r) + "\n"
                           "wait 0.6\n"
                           "expect time.timeScale == 1\n"
                           "expect BattleManager.slowTimeRateSkill == 1\n"
                           "expect BattleManager.slowTimeSkillActive == false\n"
                           "expect SkillManager.skillState == \"END\"\n",
                       {"--seed", "4"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(SkillsScenario, StormDamagesEveryLivingSkeletonAtThePress) {
    const int damage = shippedSkill("Storm")["damage"].get<int>();
    auto run = runGame(pressFirstOffer("Storm") +
                           "call SkillManager.StormTargets\n"
                           "expect SkillManager.skillState == \"END\"\n"
                           "expect StormWeather.secondsLeft > 1\n",
                       {"--seed", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto lists = targetLists(run);
    ASSERT_EQ(lists.size(), 2u) << run.out;
    auto before = byId(lists[0]), after = byId(lists[1]);
    int struck = 0;
    for (const auto& [id, was] : before) {
        ASSERT_TRUE(after.count(id)) << was.dump();  // nothing is removed at once
        const json& now = after[id];
        if (was["dead"].get<bool>()) {
            EXPECT_EQ(now["health"], was["health"]) << was.dump();
        } else {
            EXPECT_EQ(now["health"].get<int>(), was["health"].get<int>() - damage) << was.dump();
            ++struck;
        }
    }
    EXPECT_GE(struck, 5);  // a minute of battle brings a crowd
}

TEST(SkillsScenario, MeteorShowerFallsAndItsBlastsDamageSkeletons) {
    const float shower = shippedSkill("Meteor")["effectDuration"].get<float>();
    auto run = runGame(pressFirstOffer("Meteor") +
                           "expect SkillManager.skillState == \"SPAWNING\"\n"
                           "get Meteor(Clone)\n"
                           "wait 3\n"
                           "call SkillManager.StormTargets\n"
                           "expect SkillManager.skillState == \"SPAWNING\"\n"
                           "wait " + std::to_string(shower - 3 + 0.1f) + "\n"
                           "expect SkillManager.skillState == \"END\"\n",
                       {"--seed", "6"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"name\":\"Meteor(Clone)\""), std::string::npos) << run.out;
    auto lists = targetLists(run);
    ASSERT_EQ(lists.size(), 2u) << run.out;
    auto before = byId(lists[0]), after = byId(lists[1]);
    int hurt = 0;
    for (const auto& [id, was] : before)
        if (after.count(id) && after[id]["health"].get<int>() < was["health"].get<int>()) ++hurt;
    EXPECT_GE(hurt, 2);  // nothing else hurts them: the player does not shoot
}

TEST(SkillsScenario, PotsAccrueInOneRunAndHealInTheNext) {
    testing_support::TempFolder folder;
    const std::string prefs = folder.file("prefs.db");
    const std::string pot = "Canvas/SafeArea/BattleCanvas/HealthPotButton";
    auto first = runGame(kToBattle + kThickSkin +
                             "expect " + pot + ":Button.interactable == false\n"
                             "expect " + pot + "/Text:Text.text == \"0\"\n"
                             "wait 119.9\n"
                             "expect prefs.HealtPotCount == null\n"  // never written yet
                             "wait 0.3\n"
                             "expect prefs.HealtPotCount == \"1\"\n"
                             "expect " + pot + ":Button.interactable == true\n"
                             "expect " + pot + "/Text:Text.text == \"1\"\n",
                         {"--seed", "3", "--prefs", prefs});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto second = runGame(kToBattle +
                              "expect prefs.HealtPotCount == \"1\"\n"
                              "expect " + pot + ":Button.interactable == true\n"
                              "expect " + pot + "/Text:Text.text == \"1\"\n"
                              "call PlayerHealth.DamagePlayer 60\n"
                              "click " + pot + "\n"
                              "expect PlayerHealth.CurrentHealth == 90\n"
                              "expect prefs.HealtPotCount == \"0\"\n"
                              "expect " + pot + ":Button.interactable == false\n"
                              "expect " + pot + "/Text:Text.text == \"0\"\n",
                          {"--seed", "3", "--prefs", prefs});
    EXPECT_EQ(second.exitCode, 0) << second.err;
}

TEST(SkillsScenario, BrokenSkillTableStopsTheStartWithItsMessage) {
    testing_support::TempFolder assets;
    namespace fs = std::filesystem;
    const fs::path shipped(BONESIEGE_ASSET_DIR);
    fs::copy(shipped / "combat", fs::path(assets.path()) / "combat", fs::copy_options::recursive);
    fs::create_directories(fs::path(assets.path()) / "skills");
    std::ifstream in(shipped / "skills" / "skills.json");
    json table = json::parse(in);
    for (json& e : table["skills"])
        if (e["skill"] == "SlowTime") e["rate"] = -1;
    std::ofstream(fs::path(assets.path()) / "skills" / "skills.json") << table.dump(2);
    setenv("BONESIEGE_ASSETS", assets.path().c_str(), 1);
    auto r = runGame("frames 1\n");
    unsetenv("BONESIEGE_ASSETS");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("skills.json: skills[1] (Slow Time): field 'rate': must be greater than 0"), std::string::npos)
        << r.err;
}

TEST(SkillsScenario, BotUsesOfferedSkillsAndDrinksPots) {
    // A table that wears the bot down within five minutes: the shipped one may leave it unhurt that long.
    testing_support::CombatAssets assets("wearing_waves.json");
    testing_support::TempFolder prefs;
    auto r = runGameArgs({"--headless", "--bot", "--seconds", "300", "--seed", "1", "--prefs", prefs.file("p.db")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 1u) << r.out;
    auto s = json::parse(lines[0]);
    int used = 0;
    for (const auto& [skill, n] : s["skillsUsed"].items()) {
        EXPECT_TRUE(skill == "SlowTime" || skill == "Storm" || skill == "Meteor") << skill;
        used += n.get<int>();
    }
    EXPECT_GE(used, 2);  // offers come every minute and the bot takes them
    EXPECT_GE(s["potsDrunk"].get<int>(), 1);
}

}  // namespace
