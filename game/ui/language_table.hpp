// The interface texts of every language, read from assets/ui/texts.json: the languages in the order their
// codes are tested, each language's own name, and one row per text field with a cell per language.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr size_t kLanguageCount = 11;

struct LanguageTable {
    struct Language {
        std::string code;       // "tr", "en", ...
        std::string nameField;  // the LanguageManager field that holds its own name ("turkish", ...)
        std::string name;       // its own name in its own script ("Türkçe", ...)
    };
    struct Row {
        std::string field;  // the LanguageManager field it fills ("PlayText", ...)
        std::array<std::string, kLanguageCount> cells;  // in the order of `languages`
    };
    // A wave's name: the wave table names it in English, the cells say it in every language.
    struct WaveName {
        std::array<std::string, kLanguageCount> cells;  // in the order of `languages`
    };
    std::vector<Language> languages;  // kLanguageCount of them, in the order codes are tested
    std::vector<Row> rows;
    std::vector<WaveName> waveNames;

    // Column of a code, -1 when the table has none.
    int column(std::string_view code) const;
    // The row of a field, null when the table has none.
    const Row* row(std::string_view field) const;
    // The wave named `english` in the language of `column`; `english` itself when the table has no
    // row for it or the column is not one of the table's.
    std::string waveName(std::string_view english, int column) const;
};

// The text fields every table must fill, in the order the LanguageManager declares them.
const std::vector<std::string_view>& languageTextFields();
// The eleven codes in the order the saved code is tested for them: "tr" "en" "es" "pt" "de" "ru" "fr" "it"
// "ja" "ko" "zh" (the table's columns keep this order).
const std::vector<std::string_view>& languageCodes();

// Reads and checks the file: exactly the eleven codes in their order, each with its own-name field;
// exactly one row per text field, a non-empty cell for every language and no other keys; the wave names
// (optional) each with a non-empty cell for every language, one row per English name. Throws
// tables::DataError naming the file, the row and the key.
LanguageTable loadLanguageTable(const std::filesystem::path& file);

// The folder of the interface data: $BONESIEGE_ASSETS/ui when that is set, else the build's asset folder.
std::filesystem::path uiDataDirectory();

}  // namespace game
