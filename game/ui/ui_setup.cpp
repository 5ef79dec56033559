// The interface's part of the battle scene, its hook and its console operations.
#include "game/ui/ui_setup.hpp"

#include <functional>

#include "engine/automation/console.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"
#include "game/scenes/about_panel.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/controller_panel.hpp"
#include "game/scenes/dancing_figure.hpp"
#include "game/scenes/settings_panel.hpp"
#include "game/ui/battle_button_size.hpp"
#include "game/ui/language_manager.hpp"
#include "game/ui/language_table.hpp"
#include "game/ui/setting_manager.hpp"
#include "game/ui/ui_about_us.hpp"
#include "game/ui/ui_about_us_dancing.hpp"
#include "game/ui/ui_first_select_controllers.hpp"

namespace game {

namespace {
using engine::console::Args;
using Json = nlohmann::json;

// Where the dancing figures stand around their pivot (metres), and their dances: one each.
struct Dancer {
    // Local to the pivot, so moving the pivot moves the whole group.
    engine::Vec3 offset;
    // Turn about the Y axis alone, also local to the pivot.
    float yaw;
    std::vector<bool> danceSelect;
};
// The flags stand in the order danceTrigger reads them; reordering its trigger names would change
// the dances here.
const Dancer kDancers[] = {
    {{-1.5f, 0, 0}, -15, {false, true, false}},  // HipHop, at the king's right hand
    {{-5.5f, 0, 0}, 15, {false, false, true}},   // Samba, at his left
    {{-3.5f, 0, -7}, 0, {true, false, false}},   // ArmHipHop, behind him
};

// Spawns one figure per row of kDancers under the dance pivot. The pivot and the world must
// already be set in refs.
void addDancers(BattleSceneRefs& refs) {
    engine::Transform& pivot = refs.dancePivotParent->transform();
    for (const Dancer& d : kDancers) {
        // The dance is built into the template, so each figure needs one made from its own flags.
        engine::GameObject* figure = refs.world->instantiate(*dancer::makeTemplate(d.danceSelect), &pivot);
        figure->transform().setLocalPosition(d.offset);
        figure->transform().setLocalEulerAngles({0, d.yaw, 0});
    }
}

// Gives the size component its list of objects: four buttons, then the plates that lie under the
// bullet button's parent.
void addButtonSize(BattleSceneRefs& refs) {
    auto* sizes = refs.battleCanvas->addComponent<BattleButtonSize>();
    for (engine::Button* b : {refs.bulletButton, refs.skillButton, refs.healthPotButton, refs.optionsButton})
        sizes->buttons.push_back(&b->gameObject());
    // The plates are found by name, and one that is not found is left out without an error, so a
    // renamed plate has to be renamed here too.
    for (const char* plate : {"SkillButtonPlate", "BulletButtonPlate"})
        if (engine::Transform* t = refs.bulletButton->transform().parent()->find(plate))
            sizes->buttons.push_back(&t->gameObject());
}

// Exposes a member without arguments as a console operation that answers null. T has to be written
// out at the call, because it cannot be deduced from a member pointer through std::function.
template <class T>
void noArgs(const char* name, std::function<void(T&)> op) {
    // The lambda keeps its own copy of op, since it is called after noArgs has returned.
    engine::console::expose<T>(name, [op](T& c, const Args& a) -> Json {
        engine::console::expectArgCount(a, 0);
        op(c);
        return nullptr;
    });
}

// The same for a member that takes one int; the count is checked before the argument is read.
template <class T>
void oneInt(const char* name, std::function<void(T&, int)> op) {
    engine::console::expose<T>(name, [op](T& c, const Args& a) -> Json {
        engine::console::expectArgCount(a, 1);
        op(c, engine::console::argInt(a, 0));
        return nullptr;
    });
}

// Registers each operation under a component type and a name. "SetController" is registered for
// both SettingManager and UIFirstSelectControllers, so there the type tells the two apart.
void exposeUiOperations() {
    using S = SettingManager;
    // Written out because it reads a bool, which neither helper handles; SelectLanguage below is
    // written out for its string.
    engine::console::expose<S>("SetSoundSetting", [](S& s, const Args& a) -> Json {
        engine::console::expectArgCount(a, 1);
        s.SetSoundSetting(engine::console::argBool(a, 0));
        return nullptr;
    });
    engine::console::expose<S>("SetMusicSetting", [](S& s, const Args& a) -> Json {
        engine::console::expectArgCount(a, 1);
        s.SetMusicSetting(engine::console::argBool(a, 0));
        return nullptr;
    });
    engine::console::expose<S>("SelectLanguage", [](S& s, const Args& a) -> Json {
        engine::console::expectArgCount(a, 1);
        s.SelectLanguage(engine::console::argString(a, 0));
        return nullptr;
    });
    oneInt<S>("SetQualitySetting", &S::SetQualitySetting);
    oneInt<S>("SetController", &S::SetController);
    noArgs<S>("LanguageOpenPanel", &S::LanguageOpenPanel);
    noArgs<S>("LanguageClosePanel", &S::LanguageClosePanel);
    noArgs<S>("SetButtonSize", &S::SetButtonSize);
    noArgs<S>("SaveOptions", &S::SaveOptions);
    noArgs<S>("ExitOptions", &S::ExitOptions);
    noArgs<S>("GameResetOptions", &S::GameResetOptions);
    noArgs<LanguageManager>("CheckLanguage", &LanguageManager::CheckLanguage);
    noArgs<UIAboutUs>("SetUrl", &UIAboutUs::SetUrl);
    noArgs<UIAboutUs>("SetPrivacyUrl", &UIAboutUs::SetPrivacyUrl);
    noArgs<UIAboutUs>("SetTermsUrl", &UIAboutUs::SetTermsUrl);
    noArgs<UIAboutUs>("SetCloseButton", &UIAboutUs::SetCloseButton);
    noArgs<UIAboutUsDancing>("PlayDance", &UIAboutUsDancing::PlayDance);
    oneInt<UIFirstSelectControllers>("SetController", &UIFirstSelectControllers::SetController);
    noArgs<UIFirstSelectControllers>("SetCloseButton", &UIFirstSelectControllers::SetCloseButton);
}
}  // namespace

// Extends a scene whose canvases, menu manager, dance pivot and battle buttons are already in
// refs. The language manager and the settings panel are given the same table.
void addUiToBattleScene(BattleSceneRefs& refs, const std::shared_ptr<const LanguageTable>& table) {
    auto* lang = refs.rootCanvas->addComponent<LanguageManager>();
    lang->table = table;
    lang->siteAddress = kStudioSiteUrl;
    // The play label is optional: without this child the step is skipped, and the text hook tests
    // PlayText before it uses it.
    if (engine::Transform* play = refs.menuCanvas->transform().find("PlayButton/Text"))
        lang->PlayText = play->gameObject().getComponent<engine::Text>();

    MenuManager& menu = *refs.menuManager;
    // The panels are appended, so entries already in the list keep their places.
    menu.UIPrefab.push_back({"SettingsPanel", UIPrefabNames::Settings, panels::makeSettingsPanel(table)});
    menu.UIPrefab.push_back({"AboutUsPanel", UIPrefabNames::AboutUs, panels::makeAboutPanel()});
    menu.UIPrefab.push_back({"ChooseControllerPanel", UIPrefabNames::ChooseController, panels::makeControllerPanel()});

    addDancers(refs);
    addButtonSize(refs);
}

// The text hook holds its own shared pointer, so the table outlives this call. Both hooks look up
// the manager on each call and so follow one that appears or goes away later.
void installLocalisedTextHook(const std::shared_ptr<const LanguageTable>& table) {
    // Panels built elsewhere ask by field name; without a language manager they get the English text.
    battleHooks().localisedText = [table](std::string_view name) -> std::string {
        // The answers are tried in order: the manager's field, the play label, the table's English
        // cell, and last the name itself. Without a manager, "LastScoreText" gives its English
        // cell, and a name with no row comes back unchanged.
        if (LanguageManager* lang = LanguageManager::Instance)
            if (const std::string* f = lang->field(name)) return *f;
        // PlayText is a label handle on the manager, so the answer is the text that label holds
        // now.
        if (name == "PlayText" && LanguageManager::Instance && LanguageManager::Instance->PlayText)
            return LanguageManager::Instance->PlayText->text;
        const LanguageTable::Row* row = table->row(name);
        return row ? row->cells[static_cast<size_t>(table->column("en"))] : std::string(name);
    };
    battleHooks().localisedWaveName = [](std::string_view english) -> std::string {
        if (LanguageManager* lang = LanguageManager::Instance) return lang->waveName(english);
        return std::string(english);
    };
}

// One loaded table serves both the scene extension and the text hook. Loading comes first, so a
// file that fails to load throws before anything is registered.
void registerUi(engine::World&) {
    auto table = std::make_shared<const LanguageTable>(loadLanguageTable(uiDataDirectory() / "texts.json"));
    // The extension captures the pointer by value because it can run after this function has
    // returned.
    addBattleSceneExtension("ui", [table](BattleSceneRefs& refs) { addUiToBattleScene(refs, table); });
    installLocalisedTextHook(table);
    exposeUiOperations();
}

}  // namespace game
