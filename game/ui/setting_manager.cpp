// The settings panel's controls, save and exit.
#include "game/ui/setting_manager.hpp"

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/ui/battle_button_size.hpp"
#include "game/ui/language_manager.hpp"

namespace game {

namespace {
// The quality levels behind the panel's three buttons.
constexpr int kLowQuality = 1;
constexpr int kMediumQuality = 2;
// The values are engine quality levels rather than button positions, so they need not be
// consecutive.
constexpr int kHighQuality = 5;

// Both sprites belong to the menu manager; without it, or without an image, the marker stays as it
// was.
void showSelected(const engine::Handle<engine::Image>& image, bool selected) {
    MenuManager* menu = MenuManager::Instance;
    if (!image || !menu) return;
    image->sprite = selected ? menu->selectOptionImage : menu->unSelectOptionImage;
}

void copyString(const char* to, const char* from) {
    engine::PrefStore& prefs = engine::prefs();
    prefs.setString(to, prefs.getString(from));
}

void copyInt(const char* to, const char* from) {
    engine::PrefStore& prefs = engine::prefs();
    prefs.setInt(to, prefs.getInt(from));
}
}  // namespace

bool toggleIsOn(const std::string& stored) { return stored.find('1') != std::string::npos; }

// Captions and controls are filled as the panel is created. The restart button is decided here
// once, from the menu manager's TOBATTLE at that moment, and is hidden when there is no menu
// manager.
void SettingManager::awake() {
    Instance = this;
    SetLanguage();
    GetSettings();
    if (restartButton) restartButton->setActive(MenuManager::Instance && MenuManager::Instance->TOBATTLE);
}

// A world torn down skips onDestroy; Instance must still never point at a dead component.
SettingManager::~SettingManager() { onDestroy(); }

void SettingManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Copies the language manager's current strings, so after a language change CheckLanguage must run
// first or the old captions are written again. Handles that are not set are skipped.
void SettingManager::SetLanguage() {
    LanguageButtonSetText();
    LanguageManager* lang = LanguageManager::Instance;
    if (!lang) return;
    const std::pair<engine::Handle<engine::Text>*, const std::string*> captions[] = {
        {&SettingsText, &lang->SettingsText},   {&GameSoundsText, &lang->GameSoundsText},
        {&MusicText, &lang->MusicText},         {&SoundText, &lang->SoundText},
        {&LanguageText, &lang->LanguageText},   {&GraphicQualityText, &lang->GraphicQualityText},
        {&LowText, &lang->LowText},             {&MediumText, &lang->MediumText},
        {&HighText, &lang->HighText},           {&ControllerText, &lang->ControllerText},
        {&SwipeText, &lang->SwipeText},         {&JoystickText, &lang->JoystickText},
    };
    for (auto& [text, value] : captions)
        if (*text) (*text)->text = *value;
}

void SettingManager::LanguageButtonSetText() {
    LanguageManager* lang = LanguageManager::Instance;
    if (!lang || !lang->table || !languageButonText) return;
    const std::string saved = engine::prefs().getString(prefkeys::language);
    // The saved code has to equal a table code exactly here; for any other string the button keeps
    // its caption.
    const int column = lang->table->column(saved);
    if (column < 0) return;
    if (const std::string* name = lang->field(lang->table->languages[static_cast<size_t>(column)].nameField))
        languageButonText->text = *name;
}

// The toggles are only shown, from their working copies. Quality and controller go through their
// setters, which overwrite the working copies with the saved values and apply them again.
void SettingManager::GetSettings() {
    SetSoundSetting(true);
    SetMusicSetting(true);
    engine::PrefStore& prefs = engine::prefs();
    SetQualitySetting(prefs.getInt(prefkeys::SettingQuality));
    SetController(prefs.getInt(prefkeys::SettingController));
}

void SettingManager::toggle(const char* key, const engine::Handle<engine::Image>& image, bool showOnly) {
    engine::PrefStore& prefs = engine::prefs();
    const std::string stored = prefs.getString(key);
    // An empty copy becomes "1" whether the call shows or flips, so a first press on an unset
    // toggle turns it on.
    if (stored.empty()) {
        prefs.setString(key, "1");
        showSelected(image, true);
        return;
    }
    const bool on = toggleIsOn(stored);
    if (showOnly) {
        showSelected(image, on);
        return;
    }
    // A real press flips the state: a stored "1" becomes "0" and the image shows unselected. Any
    // string without a 1 becomes "1".
    prefs.setString(key, on ? "0" : "1");
    showSelected(image, !on);
}

void SettingManager::SetSoundSetting(bool _isChange) { toggle(prefkeys::TempSound, soundImage, _isChange); }
void SettingManager::SetMusicSetting(bool _isChange) { toggle(prefkeys::TempMusic, musicImage, _isChange); }

void SettingManager::LanguageOpenPanel() {
    if (languagePanel) languagePanel->setActive(true);
}

void SettingManager::LanguageClosePanel() {
    if (languagePanel) languagePanel->setActive(false);
}

// The choice goes to the working copy only. CheckLanguage and the language button read the saved
// code, which SaveOptions writes later.
void SettingManager::SelectLanguage(const std::string& _languageName) {
    engine::prefs().setString(prefkeys::TempLanguage, _languageName);
    if (LanguageManager* lang = LanguageManager::Instance) lang->CheckLanguage();
    SetLanguage();
    LanguageClosePanel();
}

// The level is stored and applied before the check, so 3 would still reach the engine but leave
// the three markers untouched.
void SettingManager::SetQualitySetting(int _index) {
    engine::prefs().setInt(prefkeys::TempQuality, _index);
    engine::services().setQualityLevel(_index);
    if (_index != kLowQuality && _index != kMediumQuality && _index != kHighQuality) return;
    showSelected(lowQualityImage, _index == kLowQuality);
    showSelected(middleQualityImage, _index == kMediumQuality);
    showSelected(highQualityImage, _index == kHighQuality);
}

void SettingManager::SetController(int _index) {
    engine::prefs().setInt(prefkeys::TempController, _index);
    // Other values are stored but go no further: neither the markers nor the menu manager's
    // controls change.
    if (_index != 0 && _index != 1) return;
    showSelected(swipeControllerImage, _index == 0);
    showSelected(joystickControllerImage, _index == 1);
    // The menu manager switches the controls the same way (and shows the gun's aim marker only in a
    // battle, where the gun is seen).
    if (MenuManager* menu = MenuManager::Instance) menu->SetController(_index);
}

// The slider's value is stored even when no BattleButtonSize is found; the buttons then have
// nothing to resize.
void SettingManager::SetButtonSize() {
    if (!ButtonSizeSider) return;
    const float value = ButtonSizeSider->value();
    engine::prefs().setFloat(prefkeys::TempButtonSize, value);
    // The canvas match stays with the orientation (the menu manager sets it every frame); the size
    // scales the battle's buttons instead, which is what the player asked for.
    if (auto* sizes = world().findObjectOfType<BattleButtonSize>(true)) sizes->apply(value);
}

float timeScaleAfterPause() {
    // The pause must not end a slow time that runs on: the player's side keeps multiplying by its
    // factor, so the world must go on at 1 / factor for the skill to stay what it was.
    const BattleManager* battle = BattleManager::Instance;
    // With a factor of 4 the world resumes at 0.25, and the player's side, multiplied by 4, runs
    // at 1. The test for a positive factor keeps zero out of the division and a negative scale out
    // of the clock.
    if (battle && battle->slowTimeSkillActive && battle->slowTimeRateSkill > 0) return 1 / battle->slowTimeRateSkill;
    return 1;
}

// Closing may take this component with it, so what follows uses no member: timeScaleAfterPause is
// a free function that reads only the battle manager.
void SettingManager::closePanel() {
    if (MenuManager* menu = MenuManager::Instance) menu->UIDestroyPrefabTransform();
    engine::Time::setTimeScale(timeScaleAfterPause());
}

// Each working copy is moved to its saved key before anything that depends on it runs. The
// language code must be copied ahead of CheckLanguage, which reads the saved key, and SetLanguage
// then picks up the refilled strings. The panel is closed last.
void SettingManager::SaveOptions() {
    copyString(prefkeys::MusicSetting, prefkeys::TempMusic);
    copyString(prefkeys::SoundSetting, prefkeys::TempSound);
    copyString(prefkeys::language, prefkeys::TempLanguage);
    if (LanguageManager* lang = LanguageManager::Instance) lang->CheckLanguage();
    SetLanguage();
    copyInt(prefkeys::SettingQuality, prefkeys::TempQuality);
    copyInt(prefkeys::SettingController, prefkeys::TempController);
    // Called after the sound and music keys are written, so a check that reads them sees the new
    // values. The hook is optional and skipped when unset.
    if (BattleHooks& hooks = battleHooks(); hooks.checkSoundSystem) hooks.checkSoundSystem();
    closePanel();
}

// Copies in the opposite direction to SaveOptions, so the saved strings replace the edited working
// copies and the panel next opens with them.
void SettingManager::ExitOptions() {
    copyString(prefkeys::TempMusic, prefkeys::MusicSetting);
    copyString(prefkeys::TempSound, prefkeys::SoundSetting);
    copyString(prefkeys::TempLanguage, prefkeys::language);
    if (LanguageManager* lang = LanguageManager::Instance) lang->CheckLanguage();
    SetLanguage();
    SetButtonSize();
    engine::PrefStore& prefs = engine::prefs();
    // Quality and controls took effect while the player was choosing, so restoring the numbers
    // alone would not be enough. Running the setters with the saved values resets the working
    // copies and also puts the engine's quality level and the menu manager's controls back.
    SetQualitySetting(prefs.getInt(prefkeys::SettingQuality));
    SetController(prefs.getInt(prefkeys::SettingController));
    closePanel();
}

void SettingManager::GameResetOptions() {
    if (MenuManager* menu = MenuManager::Instance) menu->GAMERESET();
}

void SettingManager::reflect(engine::Reflector& r) {
    r.ref("soundImage", soundImage);
    r.ref("musicImage", musicImage);
    r.ref("ButtonSizeSider", ButtonSizeSider);
    r.ref("languagePanel", languagePanel);
    r.ref("languageButonText", languageButonText);
    r.ref("lowQualityImage", lowQualityImage);
    r.ref("middleQualityImage", middleQualityImage);
    r.ref("highQualityImage", highQualityImage);
    r.ref("swipeControllerImage", swipeControllerImage);
    r.ref("joystickControllerImage", joystickControllerImage);
    r.ref("restartButton", restartButton);
}

}  // namespace game
