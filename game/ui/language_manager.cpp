// Settling the language and filling the texts from the table.
#include "game/ui/language_manager.hpp"

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/pref_keys.hpp"

namespace game {

namespace {
// Settles the language code at start and copies the texts of that language from the table into
// string members that the panels read. One list of names and member pointers joins the table's
// rows to these members, and it also drives lookup by name and reflection. The saved code is the
// input: start fills it when it is empty, then CheckLanguage turns it into a column and writes
// that column's cells. The column is kept for wave names. Panels reach the component through
// Instance, set in awake and cleared only by the component it points at.
struct FieldEntry {
    std::string_view name;
    std::string LanguageManager::*member;
};
// PlayText is missing here because it is a handle to a text widget, not a string, so CheckLanguage
// and reflect treat it separately. A new string member needs an entry, or field() returns null for
// its name and its row is skipped.
const FieldEntry kFields[] = {
    {"SettingsText", &LanguageManager::SettingsText},
    {"GameSoundsText", &LanguageManager::GameSoundsText},
    {"MusicText", &LanguageManager::MusicText},
    {"SoundText", &LanguageManager::SoundText},
    {"LanguageText", &LanguageManager::LanguageText},
    {"GraphicQualityText", &LanguageManager::GraphicQualityText},
    {"LowText", &LanguageManager::LowText},
    {"MediumText", &LanguageManager::MediumText},
    {"HighText", &LanguageManager::HighText},
    {"ControllerText", &LanguageManager::ControllerText},
    {"SwipeText", &LanguageManager::SwipeText},
    {"JoystickText", &LanguageManager::JoystickText},
    {"ChooseYourControllerText", &LanguageManager::ChooseYourControllerText},
    {"ScoreHeaderText", &LanguageManager::ScoreHeaderText},
    {"HightScoreText", &LanguageManager::HightScoreText},
    {"LastScoreText", &LanguageManager::LastScoreText},
    {"AboutUsHeaderText", &LanguageManager::AboutUsHeaderText},
    {"AboutText", &LanguageManager::AboutText},
    {"SiteLinkText", &LanguageManager::SiteLinkText},
    {"PrivacyPolicyText", &LanguageManager::PrivacyPolicyText},
    {"TermOfServicesText", &LanguageManager::TermOfServicesText},
    {"WaveText", &LanguageManager::WaveText},
    {"NewBestText", &LanguageManager::NewBestText},
    {"turkish", &LanguageManager::turkish},
    {"english", &LanguageManager::english},
    {"spanish", &LanguageManager::spanish},
    {"portoguese", &LanguageManager::portoguese},
    {"german", &LanguageManager::german},
    {"russian", &LanguageManager::russian},
    {"french", &LanguageManager::french},
    {"italian", &LanguageManager::italian},
    {"japanese", &LanguageManager::japanese},
    {"korean", &LanguageManager::korean},
    {"chinese", &LanguageManager::chinese},
};
}  // namespace

std::string languageCodeFor(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    switch (language) {
        case L::Turkish: return "tr";
        case L::Portuguese: return "pt";
        case L::Spanish: return "es";
        case L::German: return "de";
        case L::Russian: return "ru";
        case L::French: return "fr";
        case L::Italian: return "it";
        case L::Japanese: return "ja";
        case L::Korean: return "ko";
        case L::Chinese: return "zh";
        default: return "en";
    }
}

void LanguageManager::awake() { Instance = this; }

// A world torn down skips onDestroy; Instance must still never point at a dead component.
LanguageManager::~LanguageManager() { onDestroy(); }

void LanguageManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LanguageManager::start() {
    engine::PrefStore& prefs = engine::prefs();
    // Only an empty code is replaced, so an earlier choice outlives the device's language. This
    // has to come before CheckLanguage, which finds no column in an empty string.
    if (prefs.getString(prefkeys::language).empty())
        prefs.setString(prefkeys::language, languageCodeFor(engine::services().systemLanguage()));
    CheckLanguage();
}

void LanguageManager::CheckLanguage() {
    if (!table) return;
    for (const LanguageTable::Language& l : table->languages)
        if (std::string* own = field(l.nameField)) *own = l.name;
    const std::string saved = engine::prefs().getString(prefkeys::language);
    int column = -1;
    // The first code contained in the saved string wins: "en-US" contains no "tr" but does contain
    // "en", so column becomes 1 and the loop ends.
    for (size_t i = 0; i < table->languages.size() && column < 0; ++i)
        if (saved.find(table->languages[i].code) != std::string::npos) column = static_cast<int>(i);
    // With no match, the texts and column_ keep their previous values.
    if (column < 0) return;
    column_ = column;
    for (const LanguageTable::Row& row : table->rows) {
        const std::string& text = row.cells[static_cast<size_t>(column)];
        if (row.field == "PlayText") {
            if (PlayText) PlayText->text = text;
        } else if (std::string* f = field(row.field)) {
            *f = text;
        }
    }
    // Set after the rows, so the address has the last word.
    SiteLinkText = siteAddress;
}

std::string LanguageManager::waveName(std::string_view english) const {
    if (!table) return std::string(english);
    // Before the first match column_ is -1 and the English column is used.
    return table->waveName(english, column_ >= 0 ? column_ : table->column("en"));
}

std::string* LanguageManager::field(std::string_view name) {
    for (const FieldEntry& e : kFields)
        if (e.name == name) return &(this->*e.member);
    return nullptr;
}

void LanguageManager::reflect(engine::Reflector& r) {
    r.ref("PlayText", PlayText);
    for (const FieldEntry& e : kFields) r.field(e.name, this->*e.member);
}

}  // namespace game
