// Brings the settings, language and panels into the game: loads the text table at start, adds the
// language manager, the panels, the dancing figures and the battle's button size to the battle scene,
// and fills the localisation hook.
#pragma once

#include <memory>

namespace engine {
class World;
}

namespace game {
struct BattleSceneRefs;
struct LanguageTable;

// The scene extension's work, for a table already loaded.
void addUiToBattleScene(BattleSceneRefs& refs, const std::shared_ptr<const LanguageTable>& table);

// Fills battleHooks().localisedText: a field of the language manager by name (the English text of
// `table` while there is no manager), and battleHooks().localisedWaveName from the manager.
void installLocalisedTextHook(const std::shared_ptr<const LanguageTable>& table);

// Loads texts.json (a broken file stops the start with a tables::DataError naming it) and registers the
// scene extension, the hook and the console operations. Call from game::registerGame.
void registerUi(engine::World& world);

}  // namespace game
