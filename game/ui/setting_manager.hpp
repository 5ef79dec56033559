// The settings panel: every control edits a working copy of its setting ("SettingTEMPORARY..."), some
// apply at once; save copies the working copies to the saved settings, exit throws the edits away.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class SettingManager : public engine::Component {
    BS_COMPONENT(SettingManager)
public:
    static inline SettingManager* Instance = nullptr;  // the last panel created

    engine::Handle<engine::Image> soundImage;
    engine::Handle<engine::Image> musicImage;
    engine::Handle<engine::Slider> ButtonSizeSider;
    engine::Handle<engine::GameObject> languagePanel;
    engine::Handle<engine::Text> languageButonText;
    engine::Handle<engine::Image> lowQualityImage;
    engine::Handle<engine::Image> middleQualityImage;
    engine::Handle<engine::Image> highQualityImage;
    engine::Handle<engine::Image> swipeControllerImage;
    engine::Handle<engine::Image> joystickControllerImage;
    engine::Handle<engine::Text> SettingsText;
    engine::Handle<engine::Text> GameSoundsText;
    engine::Handle<engine::Text> MusicText;
    engine::Handle<engine::Text> SoundText;
    engine::Handle<engine::Text> LanguageText;
    engine::Handle<engine::Text> GraphicQualityText;
    engine::Handle<engine::Text> LowText;
    engine::Handle<engine::Text> MediumText;
    engine::Handle<engine::Text> HighText;
    engine::Handle<engine::Text> ControllerText;
    engine::Handle<engine::Text> SwipeText;
    engine::Handle<engine::Text> JoystickText;
    // Restarting ends a running battle; in the menu there is none, so the button shows only in battle.
    engine::Handle<engine::GameObject> restartButton;

    // The toggles: `_isChange` true only shows the current state (an empty copy becomes "1").
    void SetSoundSetting(bool _isChange);
    void SetMusicSetting(bool _isChange);
    void LanguageOpenPanel();
    void LanguageClosePanel();
    void SelectLanguage(const std::string& _languageName);
    // 1 low, 2 medium, 5 high; applied to the engine at once.
    void SetQualitySetting(int _index);
    // 0 swipe, 1 joystick; the aiming controls switch at once.
    void SetController(int _index);
    void SetButtonSize();
    void LanguageButtonSetText();
    void SaveOptions();
    void ExitOptions();
    void GameResetOptions();

    ~SettingManager() override;
    void awake() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    void SetLanguage();
    void GetSettings();
    void toggle(const char* key, const engine::Handle<engine::Image>& image, bool showOnly);
    void closePanel();
};

// The game time scale when the settings panel closes: 1, or 1 / factor while a slow time runs on.
float timeScaleAfterPause();

// A toggle's stored string counts as on when it contains the character 1.
bool toggleIsOn(const std::string& stored);

}  // namespace game
