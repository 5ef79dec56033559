// Brings the skills into the game: loads and checks the skill table at start, adds the skill manager
// beside the battle manager with its drop points, binds the skill and pot buttons, adds the skill
// looks, and fills the battle hook the battle start calls.
#pragma once

#include <filesystem>
#include <vector>

#include "game/skills/skill_create.hpp"
#include "game/skills/skill_table_file.hpp"

namespace game {
struct BattleSceneRefs;
}

namespace game::skills {

// The folder of the skill table: "skills" beside the folder of the combat tables.
std::filesystem::path dataDirectory();

// Loads skills.json from `dir`, checked against the skill templates. Throws tables::DataError naming
// the file, the entry and the field.
std::vector<SkillEntrySpec> loadSkillData(const std::filesystem::path& dir);

// The scene extension: the meteor drop points, SkillManager on the battle manager's object with its
// table, the two buttons' bindings, the slow-time tint and the storm's weather.
void addSkillsToBattleScene(BattleSceneRefs& refs, const std::vector<SkillEntrySpec>& table);

// Loads the table (a bad file stops the start with its message, as tables::DataError) and registers
// the scene extension, the battle hook and the console operations. Call from game::registerGame.
void registerSkills();

}  // namespace game::skills
