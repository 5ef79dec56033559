// The controller-choice panel.
#include "game/ui/ui_first_select_controllers.hpp"

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/ui/language_manager.hpp"

namespace game {

namespace {
// Mirrors the language manager's texts into the panel's labels every frame, and passes the chosen
// controller to the preferences and then to the menu manager. A label is assigned only when its
// value differs, so while the language stays the same a frame costs only comparisons.
void copyInto(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}
}  // namespace

void UIFirstSelectControllers::update() {
    LanguageManager* lang = LanguageManager::Instance;
    // Without a language manager the labels keep the text they have.
    if (!lang) return;
    copyInto(HeaderText, lang->SettingsText);
    copyInto(ChooseYourControllerText, lang->ChooseYourControllerText);
    copyInto(SwipeText, lang->SwipeText);
    copyInto(JoystickText, lang->JoystickText);
}

void UIFirstSelectControllers::SetCloseButton() {
    if (MenuManager* menu = MenuManager::Instance) menu->UIDestroyPrefabTransform();
}

void UIFirstSelectControllers::SetController(int _index) {
    engine::PrefStore& prefs = engine::prefs();
    prefs.setInt(prefkeys::SettingController, _index);
    // The menu gets the value read back from the store, so what it applies is what was saved. The
    // choice is saved even when there is no menu manager.
    if (MenuManager* menu = MenuManager::Instance) menu->SetController(prefs.getInt(prefkeys::SettingController));
    SetCloseButton();
}

void UIFirstSelectControllers::reflect(engine::Reflector& r) {
    r.ref("HeaderText", HeaderText);
    r.ref("ChooseYourControllerText", ChooseYourControllerText);
    r.ref("SwipeText", SwipeText);
    r.ref("JoystickText", JoystickText);
}

}  // namespace game
