// Reading and checking the interface text table.
#include "game/ui/language_table.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/app/asset_root.hpp"
#include "game/tables/data_file.hpp"

namespace game {

using tables::FieldReader;

namespace {
// Reads the interface texts from JSON, refuses a file that breaks the expected shape, and answers
// lookups by code, field and English wave name. The languages are read first because their codes
// serve as the keys of the cells in the text and wave rows. Each row then passes through the same
// helpers, which check its keys and store its cells in language order, so one column index fits
// every row. Lookups rely on what the loader enforced: a fixed language order, full cells and
// unique rows.
struct CodeAndName {
    std::string_view code;
    std::string_view nameField;
};
// The saved code is tested for these as substrings in exactly this order, so the file must keep it.
constexpr CodeAndName kLanguages[kLanguageCount] = {
    {"tr", "turkish"}, {"en", "english"}, {"es", "spanish"}, {"pt", "portoguese"}, {"de", "german"},  {"ru", "russian"},
    {"fr", "french"},  {"it", "italian"}, {"ja", "japanese"}, {"ko", "korean"},    {"zh", "chinese"},
};

// The type is checked before the loop so that a list or a plain value is reported as such. Unknown
// keys are refused because a misspelt optional key, such as "waveNames", would otherwise be
// ignored without a word.
void refuseOtherKeys(const FieldReader& r, const std::vector<std::string_view>& allowed) {
    if (!r.object().is_object()) r.failHere("must be an object of key: value pairs");
    for (auto it = r.object().begin(); it != r.object().end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            r.fail(it.key(), "is not a known key here");
}

std::vector<LanguageTable::Language> readLanguages(const FieldReader& top) {
    const auto& list = top.array("languages");
    // The count must be settled before the loop, which indexes kLanguages with the same i.
    if (list.size() != kLanguageCount)
        top.fail("languages", "lists " + tables::plural(list.size(), "language") + "; the game has " +
                                  std::to_string(kLanguageCount));
    std::vector<LanguageTable::Language> out;
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("languages", i, tables::entryLabel(list[i], "code"));
        refuseOtherKeys(e, {"code", "nameField", "name"});
        LanguageTable::Language l{e.text("code"), e.text("nameField"), e.text("name")};
        // Codes are compared by position, not looked up: a file that starts with "en" fails at
        // entry 0, where "tr" is expected.
        if (l.code != kLanguages[i].code)
            e.fail("code", "must be '" + std::string(kLanguages[i].code) + "' here: the codes are tested in the order "
                           "tr en es pt de ru fr it ja ko zh, found '" + l.code + "'");
        if (l.nameField != kLanguages[i].nameField)
            e.fail("nameField", "must be '" + std::string(kLanguages[i].nameField) + "' for '" + l.code + "'");
        if (l.name.empty()) e.fail("name", "must not be empty: the language list shows it");
        out.push_back(std::move(l));
    }
    return out;
}

// Refuses every key of the row but the languages' codes and `extra`.
void refuseAllBut(const FieldReader& e, const std::vector<LanguageTable::Language>& languages,
                  std::vector<std::string_view> extra) {
    // `extra` is a copy, so the caller's list does not grow. The views added point into
    // `languages`, which outlives the call.
    for (const auto& l : languages) extra.push_back(l.code);
    refuseOtherKeys(e, extra);
}

// A row's cell for every language, none empty.
std::array<std::string, kLanguageCount> readCells(const FieldReader& e, const std::vector<LanguageTable::Language>& languages) {
    std::array<std::string, kLanguageCount> cells;
    // The index c is both the language's position and the cell's, which is what lets a column
    // number select a cell later.
    for (size_t c = 0; c < languages.size(); ++c) {
        cells[c] = e.text(languages[c].code);
        if (cells[c].empty()) e.fail(languages[c].code, "must not be empty");
    }
    return cells;
}

LanguageTable::Row readRow(const FieldReader& e, const std::vector<LanguageTable::Language>& languages) {
    refuseAllBut(e, languages, {"field"});
    LanguageTable::Row row;
    row.field = e.text("field");
    // Only the listed fields may have a row. "SiteLinkText" is refused, since the manager fills it
    // from siteAddress, and so are the own-name fields such as "turkish", which come from the
    // languages list.
    const auto& known = languageTextFields();
    if (std::find(known.begin(), known.end(), row.field) == known.end())
        e.fail("field", "'" + row.field + "' is not a text field of the interface");
    row.cells = readCells(e, languages);
    return row;
}
}  // namespace

// The whole code must match, unlike the substring test in CheckLanguage: "en-US" gives -1 here.
int LanguageTable::column(std::string_view code) const {
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return static_cast<int>(i);
    return -1;
}

// The pointer leads into `rows`, so adding a row may invalidate it.
const LanguageTable::Row* LanguageTable::row(std::string_view field) const {
    for (const Row& r : rows)
        if (r.field == field) return &r;
    return nullptr;
}

std::string LanguageTable::waveName(std::string_view english, int col) const {
    const int en = column("en");
    // An unmatched language arrives as col -1 and falls back to the English name, as does a column
    // past the end.
    if (en < 0 || col < 0 || col >= static_cast<int>(languages.size())) return std::string(english);
    for (const WaveName& w : waveNames)
        if (w.cells[static_cast<size_t>(en)] == english) return w.cells[static_cast<size_t>(col)];
    return std::string(english);
}

// The loader uses this list twice: to refuse rows for other fields and to demand a row for each of
// these. Adding a name therefore makes existing files without that row fail to load.
const std::vector<std::string_view>& languageTextFields() {
    static const std::vector<std::string_view> fields = {
        "PlayText",         "SettingsText",        "GameSoundsText",    "MusicText",         "SoundText",
        "LanguageText",     "GraphicQualityText",  "LowText",           "MediumText",        "HighText",
        "ControllerText",   "SwipeText",           "JoystickText",      "ChooseYourControllerText",
        "ScoreHeaderText",  "HightScoreText",      "LastScoreText",     "AboutUsHeaderText", "AboutText",
        "PrivacyPolicyText", "TermOfServicesText", "WaveText",         "NewBestText",
    };
    return fields;
}

// Built once from kLanguages, so the two orders cannot drift apart. The views point at string
// literals and stay valid.
const std::vector<std::string_view>& languageCodes() {
    static const std::vector<std::string_view> codes = [] {
        std::vector<std::string_view> c;
        for (const CodeAndName& l : kLanguages) c.push_back(l.code);
        return c;
    }();
    return codes;
}

LanguageTable loadLanguageTable(const std::filesystem::path& file) {
    const nlohmann::json doc = tables::readJsonFile(file);
    FieldReader top(file.filename().string(), "", doc);
    refuseOtherKeys(top, {"languages", "texts", "waveNames"});
    LanguageTable table;
    table.languages = readLanguages(top);
    const auto& list = top.array("texts");
    for (size_t i = 0; i < list.size(); ++i) {
        FieldReader e = top.element("texts", i, tables::entryLabel(list[i], "field"));
        LanguageTable::Row row = readRow(e, table.languages);
        // Tested before the push, or the row would find itself.
        if (table.row(row.field)) e.fail("field", "'" + row.field + "' has a row already; one row per field");
        table.rows.push_back(std::move(row));
    }
    // Unknown and repeated fields were refused above, so once this loop passes there is exactly
    // one row per field.
    for (std::string_view field : languageTextFields())
        if (!table.row(field)) top.fail("texts", "has no row for the field '" + std::string(field) + "'");
    if (top.object().contains("waveNames")) {
        const auto& names = top.array("waveNames");
        // readLanguages has already insisted on "en" at position 1, so column cannot return -1 and
        // the cast is sound.
        const size_t en = static_cast<size_t>(table.column("en"));
        for (size_t i = 0; i < names.size(); ++i) {
            FieldReader e = top.element("waveNames", i, tables::entryLabel(names[i], "en"));
            refuseAllBut(e, table.languages, {});
            LanguageTable::WaveName name{readCells(e, table.languages)};
            // The English cell is the key that waveName searches by, and it returns the first
            // match, so a second row with the same name could never be reached.
            for (const LanguageTable::WaveName& w : table.waveNames)
                if (w.cells[en] == name.cells[en]) e.fail("en", "'" + name.cells[en] + "' has a row already; one row per wave name");
            table.waveNames.push_back(std::move(name));
        }
    }
    return table;
}

std::filesystem::path uiDataDirectory() { return engine::assetPath("ui"); }

}  // namespace game
