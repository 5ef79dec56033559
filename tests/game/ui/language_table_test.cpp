// The interface text table: the real file, and the faults a broken file is refused for.
#include "game/ui/language_table.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "game/tables/data_file.hpp"
#include "tests/support/run_game.hpp"

namespace {

using game::LanguageTable;

// The file is read once, at the first call, and the tests share the result. It is const, so no
// test can change it for another.
const LanguageTable& realTable() {
    static const LanguageTable t = game::loadLanguageTable(game::uiDataDirectory() / "texts.json");
    return t;
}

TEST(LanguageTableTest, TheGamesFileHasEveryFieldForEveryLanguageInTestOrder) {
    const LanguageTable& t = realTable();
    // This one is an assertion because the loop below indexes the languages up to that count.
    ASSERT_EQ(t.languages.size(), game::kLanguageCount);
    // The order matters because a language's position is also its column in the cells of each row.
    const char* order[] = {"tr", "en", "es", "pt", "de", "ru", "fr", "it", "ja", "ko", "zh"};
    for (size_t i = 0; i < game::kLanguageCount; ++i) EXPECT_EQ(t.languages[i].code, order[i]);
    // Equal counts together with every field being found leave no room for a row that no field
    // asks for.
    EXPECT_EQ(t.rows.size(), game::languageTextFields().size());
    for (std::string_view field : game::languageTextFields()) EXPECT_NE(t.row(field), nullptr) << field;
}

// One expected text, found by its row's field and its language's code.
struct Cell {
    const char* field;
    const char* code;
    const char* text;
};

TEST(LanguageTableTest, CellsAreTheGamesOwnTexts) {
    // A sample across the table: accents, dotted capitals, Cyrillic, kana, Hangul, Han, repeated words.
    const Cell cells[] = {
        {"PlayText", "en", "Play"},
        {"SettingsText", "tr", "AYARLAR"},
        {"GameSoundsText", "tr", "OYUN SESLERİ"},
        {"SettingsText", "pt", "Configurações"},
        {"SwipeText", "de", "Fingerberührung"},
        {"PrivacyPolicyText", "ru", "Конфиденциальность"},
        {"TermOfServicesText", "fr", "Conditions d'utilisation"},
        {"ChooseYourControllerText", "ja", "あなたのコントローラを選択してください"},
        {"MediumText", "ko", "매질"},
        {"JoystickText", "zh", "游戏杆"},
        {"JoystickText", "it", "Joystick"},
        {"HightScoreText", "es", "Puntuación más alta"},
    };
    const LanguageTable& t = realTable();
    for (const Cell& c : cells) {
        const LanguageTable::Row* row = t.row(c.field);
        // Stops here on a missing row, since the next line reads through the pointer.
        ASSERT_NE(row, nullptr) << c.field;
        // The column is a signed number because -1 can stand for no column, as the wave test below
        // uses it. The codes listed above are all languages of the table, so the cast gives a real
        // index.
        EXPECT_EQ(row->cells[static_cast<size_t>(t.column(c.code))], c.text) << c.field << " " << c.code;
    }
    // Each language's name in its own writing, in the same order as the codes.
    const char* ownNames[] = {"Türkçe", "English", "Español", "Português", "Deutsch", "русский",
                              "Français", "italiano", "日本の", "한국의", "中国"};
    for (size_t i = 0; i < game::kLanguageCount; ++i) EXPECT_EQ(t.languages[i].name, ownNames[i]);
}

// Every wave the wave table names has its name in every language, and a name the table does not hold
// (or a column it does not have) shows as written.
TEST(LanguageTableTest, EveryWaveOfTheWaveTableIsNamedInEveryLanguage) {
    const LanguageTable& t = realTable();
    // The wave table lies in the combat folder beside the ui folder, hence the step up to the
    // parent.
    const nlohmann::json waves = game::tables::readJsonFile(game::uiDataDirectory().parent_path() / "combat" / "waves.json");
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(waves["waves"].empty());
    const int en = t.column("en");
    for (const auto& w : waves["waves"]) {
        const std::string english = w["name"];
        // The English name is the key of the lookup, so in the English column it has to come back
        // unchanged.
        EXPECT_EQ(t.waveName(english, en), english);
        for (size_t c = 0; c < game::kLanguageCount; ++c) {
            if (static_cast<int>(c) == en) continue;
            // A name without a translation comes back as written, so a result equal to the English
            // one means that the wave has no row or that its cell repeats the English. A
            // translation that really equals the English name would fail here too.
            EXPECT_NE(t.waveName(english, static_cast<int>(c)), english) << english << " in " << t.languages[c].code;
        }
    }
    EXPECT_EQ(t.waveName("First Bones", t.column("de")), "Erste Knochen");
    EXPECT_EQ(t.waveName("Twin Titans", t.column("ja")), "双子の巨人");
    EXPECT_EQ(t.waveName("A Wave Nobody Named", t.column("de")), "A Wave Nobody Named");
    // The two columns just outside the table, one below the first and one past the last, must give
    // the name back and not read beyond the cells.
    EXPECT_EQ(t.waveName("First Bones", -1), "First Bones");
    EXPECT_EQ(t.waveName("First Bones", static_cast<int>(game::kLanguageCount)), "First Bones");
}

// A file made from the real one with one change, and what the refusal must name.
struct BrokenFile {
    const char* name;
    // Changes the parsed document in place, before it is written out and loaded.
    std::function<void(nlohmann::json&)> breakIt;
    // Each of these parts has to occur somewhere in the message; their order does not matter.
    std::vector<std::string> messageNames;
};

// GoogleTest finds this function by its name and uses it to show the parameter; without it the
// struct would be printed as raw bytes.
void PrintTo(const BrokenFile& b, std::ostream* os) { *os << b.name; }

class BrokenLanguageFile : public ::testing::TestWithParam<BrokenFile> {};

// Each run reads the real file afresh, applies one change, writes the result to a temporary folder
// and loads it from there. The rest of the file stays valid, so the refusal can be put down to
// that change.
TEST_P(BrokenLanguageFile, IsRefusedWithAMessageNamingThePlace) {
    nlohmann::json doc = game::tables::readJsonFile(game::uiDataDirectory() / "texts.json");
    GetParam().breakIt(doc);
    testing_support::TempFolder dir;
    // The stream is a temporary that closes at the end of this statement, so the file is fully
    // written before it is loaded.
    std::ofstream(dir.file("texts.json")) << doc.dump(1);
    try {
        game::loadLanguageTable(dir.file("texts.json"));
        // Reached only when the loader throws nothing. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "accepted";
    } catch (const game::tables::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("texts.json"), std::string::npos) << what;
        // Naming the file alone is not enough: the message must also lead to the row, the language
        // or the key at fault.
        for (const std::string& part : GetParam().messageNames) EXPECT_NE(what.find(part), std::string::npos) << what;
    }
}

// Returns a reference into the document, so an edit through it changes the document itself. A
// field that is not there throws, so a fault cannot quietly change nothing.
nlohmann::json& rowOf(nlohmann::json& doc, const char* field) {
    for (auto& r : doc["texts"])
        if (r["field"] == field) return r;
    throw std::runtime_error("no row");
}

// Some faults pick their entry by position: waveNames 0, 1 and 2 are expected to be Warm-up, First
// Bones and Rattle, so reordering the file means changing these cases. The fourth language's
// nameField has to read "portoguese"; the usual spelling is refused. Removing entry 10 drops the
// last of eleven languages, and the message then counts 10.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLanguageFile,
    ::testing::Values(
        BrokenFile{"MissingRow",
                   [](nlohmann::json& d) {
                       auto& t = d["texts"];
                       // Removes the fourth row, which has to be MusicText for the expected
                       // message to match.
                       t.erase(t.begin() + 3);
                   },
                   {"MusicText"}},
        BrokenFile{"DuplicateRow", [](nlohmann::json& d) { d["texts"].push_back(rowOf(d, "LowText")); }, {"LowText", "one row"}},
        BrokenFile{"EmptyCell", [](nlohmann::json& d) { rowOf(d, "HighText")["ko"] = ""; }, {"HighText", "'ko'"}},
        BrokenFile{"MissingCell", [](nlohmann::json& d) { rowOf(d, "SoundText").erase("zh"); }, {"SoundText", "'zh'"}},
        BrokenFile{"UnknownLanguageKey", [](nlohmann::json& d) { rowOf(d, "SoundText")["pl"] = "Dźwięk"; }, {"SoundText", "'pl'"}},
        BrokenFile{"UnknownField", [](nlohmann::json& d) { rowOf(d, "SoundText")["field"] = "SoundsText"; }, {"SoundsText"}},
        BrokenFile{"CodesOutOfOrder", [](nlohmann::json& d) { std::swap(d["languages"][0], d["languages"][1]); }, {"'tr'", "order"}},
        BrokenFile{"TenLanguages", [](nlohmann::json& d) { d["languages"].erase(10); }, {"languages", "10 languages"}},
        BrokenFile{"WrongOwnNameField", [](nlohmann::json& d) { d["languages"][3]["nameField"] = "portuguese"; },
                   {"nameField", "portoguese"}},
        BrokenFile{"UnknownTopKey", [](nlohmann::json& d) { d["font"] = "Noto"; }, {"'font'"}},
        BrokenFile{"WaveNameWithoutALanguage", [](nlohmann::json& d) { d["waveNames"][2].erase("ru"); }, {"waveNames", "Rattle", "'ru'"}},
        BrokenFile{"EmptyWaveName", [](nlohmann::json& d) { d["waveNames"][0]["ja"] = ""; }, {"waveNames", "Warm-up", "'ja'"}},
        BrokenFile{"WaveNamedTwice", [](nlohmann::json& d) { d["waveNames"].push_back(d["waveNames"][1]); },
                   {"First Bones", "one row per wave name"}},
        BrokenFile{"UnknownKeyInAWaveName", [](nlohmann::json& d) { d["waveNames"][1]["field"] = "WaveText"; }, {"First Bones", "'field'"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
