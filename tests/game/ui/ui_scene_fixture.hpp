// The battlefield scene with the interface's part added, as the game registers it: the language
// manager, the panels, the dancing figures and the battle's button size.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/ui/language_table.hpp"
#include "game/ui/ui_canvas_helper.hpp"
#include "game/ui/ui_setup.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace testing_support {

class UiSceneTest : public BattleSceneTest {
protected:
    // The game's own name for it, so a registration by an earlier test in the same process is replaced.
    static constexpr const char* kExtension = "ui";

    UiSceneTest() {
        game::UICanvasHelper::resetForNewApp();
        game::addBattleSceneExtension(kExtension, [](game::BattleSceneRefs& refs) { game::addUiToBattleScene(refs, table()); });
        game::installLocalisedTextHook(table());  // the base fixture puts the hooks back afterwards
    }
    static const std::shared_ptr<const game::LanguageTable>& table() {
        static const auto t =
            std::make_shared<const game::LanguageTable>(game::loadLanguageTable(game::uiDataDirectory() / "texts.json"));
        return t;
    }
    ~UiSceneTest() override {
        game::removeBattleSceneExtension(kExtension);
        game::UICanvasHelper::resetForNewApp();
    }

    // Builds and runs the first frames, in which the language is settled.
    void start() {
        build();
        frames(2);
    }
    engine::Text* textAt(const std::string& path) {
        engine::GameObject* o = find(path);
        return o ? o->getComponent<engine::Text>() : nullptr;
    }
    std::string textOf(const std::string& path) {
        engine::Text* t = textAt(path);
        return t ? t->text : "<no text at " + path + ">";
    }
    std::string spriteOf(const std::string& path) {
        engine::GameObject* o = find(path);
        return o ? o->getComponent<engine::Image>()->sprite : "<nothing at " + path + ">";
    }
    static std::string panelPath(const std::string& panel) { return "Canvas/SafeArea/Panels/" + panel + "(Clone)"; }
    void open(game::UIPrefabNames which) {
        menu().UICreatePrefabs(static_cast<int>(which));
        frames(1);
    }
};

}  // namespace testing_support
