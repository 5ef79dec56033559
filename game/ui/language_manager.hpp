// Every interface text for the current language: the language is settled at start from the saved code or
// the device's language, and the texts are filled from the language table whenever the saved code may
// have changed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/app/system_info.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/ui/language_table.hpp"

namespace engine {
class Text;
}

namespace game {

// The code the device's language selects: its own code for the ten listed languages, "en" for every
// other one (the simplified and traditional Chinese variants included).
std::string languageCodeFor(engine::SystemLanguage language);

class LanguageManager : public engine::Component {
    BS_COMPONENT(LanguageManager)
public:
    static inline LanguageManager* Instance = nullptr;

    engine::Handle<engine::Text> PlayText;  // the menu's play caption, written directly
    std::string SettingsText;
    std::string GameSoundsText;
    std::string MusicText;
    std::string SoundText;
    std::string LanguageText;
    std::string GraphicQualityText;
    std::string LowText;
    std::string MediumText;
    std::string HighText;
    std::string ControllerText;
    std::string SwipeText;
    std::string JoystickText;
    std::string ChooseYourControllerText;
    std::string ScoreHeaderText;
    std::string HightScoreText;
    std::string LastScoreText;
    std::string AboutUsHeaderText;
    std::string AboutText;
    std::string SiteLinkText;
    std::string PrivacyPolicyText;
    std::string TermOfServicesText;
    std::string WaveText;     // the battle's wave counter, "{n}" standing for the wave's number
    std::string NewBestText;  // the score panel's cheer for a run that beat the best
    std::string turkish;
    std::string english;
    std::string spanish;
    std::string portoguese;
    std::string german;
    std::string russian;
    std::string french;
    std::string italian;
    std::string japanese;
    std::string korean;
    std::string chinese;

    // The table the texts come from (scene data); without one CheckLanguage changes nothing.
    std::shared_ptr<const LanguageTable> table;
    // The studio's address shown as SiteLinkText, the same in every language.
    std::string siteAddress;

    // Fills the fields for the saved "language": the own names always; the texts of the first code
    // found in it (tested in table order), or nothing more when it holds none.
    void CheckLanguage();

    // A string field by its name ("SettingsText", "turkish", ...); null for any other name.
    std::string* field(std::string_view name);

    // The wave the wave table calls `english`, in the language CheckLanguage last found (English
    // before that, or when the table does not name that wave).
    std::string waveName(std::string_view english) const;

    ~LanguageManager() override;
    void awake() override;
    void start() override;
    void onDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    int column_ = -1;  // the table's column of the language CheckLanguage found; -1 before
};

}  // namespace game
