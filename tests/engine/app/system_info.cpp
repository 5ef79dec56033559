// Device language from locale variables, and language names for the command line.
#include "engine/app/system_info.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

using L = SystemLanguage;

// Checks how the device language is derived from three locale variables and how language names
// convert to and from text. Tables pass the variables in as plain arguments, so they do not depend
// on the machine's settings; one test goes through the real process environment and restores it.
// Separate tables cover ordinary languages, Chinese variants, precedence between the variables,
// and fallbacks.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage expected;
};

// Lets gtest print a failing row. Null pointers need their own branch, since streaming a null char
// pointer is undefined; the quotes keep "" distinct from null.
std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
    auto show = [](const char* s) {
        return s ? "\"" + std::string(s) + "\"" : std::string("null");
    };
    return out << show(c.lcAll) << ", " << show(c.lcMessages) << ", " << show(c.lang);
}

class LocaleTable : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTable, MapsToLanguage) {
    const LocaleCase& c = GetParam();
    // Compared by name so that a failure shows readable languages.
    EXPECT_EQ(languageName(languageFromLocale(c.lcAll, c.lcMessages, c.lang)),
              languageName(c.expected));
}

// Region, encoding and @modifier do not change the result here. Norwegian is reached from both
// "nb" and "no", and Hebrew from the older code "iw".
INSTANTIATE_TEST_SUITE_P(
    LocaleLanguages, LocaleTable,
    ::testing::Values(LocaleCase{nullptr, nullptr, "tr_TR.UTF-8", L::Turkish},
                      LocaleCase{nullptr, nullptr, "pt_BR.UTF-8", L::Portuguese},
                      LocaleCase{nullptr, nullptr, "es_ES@euro", L::Spanish},
                      LocaleCase{nullptr, nullptr, "de_AT.ISO-8859-1", L::German},
                      LocaleCase{nullptr, nullptr, "ru_RU.KOI8-R", L::Russian},
                      LocaleCase{nullptr, nullptr, "fr_CA.UTF-8", L::French},
                      LocaleCase{nullptr, nullptr, "it_IT", L::Italian},
                      LocaleCase{nullptr, nullptr, "ja_JP.eucJP", L::Japanese},
                      LocaleCase{nullptr, nullptr, "ko_KR.UTF-8", L::Korean},
                      LocaleCase{nullptr, nullptr, "pl_PL.UTF-8", L::Polish},
                      LocaleCase{nullptr, nullptr, "nl_BE.UTF-8", L::Dutch},
                      LocaleCase{nullptr, nullptr, "en_GB.UTF-8", L::English},
                      LocaleCase{nullptr, nullptr, "nb_NO.UTF-8", L::Norwegian},
                      LocaleCase{nullptr, nullptr, "no_NO", L::Norwegian},
                      LocaleCase{nullptr, nullptr, "iw_IL", L::Hebrew}));

// Chinese is the case where the region counts: CN and SG give Simplified, TW, HK and MO give
// Traditional, and a missing or other region such as US gives plain Chinese. The last row shows
// that a hyphen and lower case work too.
INSTANTIATE_TEST_SUITE_P(
    LocaleChinese, LocaleTable,
    ::testing::Values(LocaleCase{nullptr, nullptr, "zh", L::Chinese},
                      LocaleCase{nullptr, nullptr, "zh.UTF-8", L::Chinese},
                      LocaleCase{nullptr, nullptr, "zh_CN.UTF-8", L::ChineseSimplified},
                      LocaleCase{nullptr, nullptr, "zh_SG.GB2312", L::ChineseSimplified},
                      LocaleCase{nullptr, nullptr, "zh_TW.UTF-8", L::ChineseTraditional},
                      LocaleCase{nullptr, nullptr, "zh_HK.BIG5-HKSCS", L::ChineseTraditional},
                      LocaleCase{nullptr, nullptr, "zh_MO", L::ChineseTraditional},
                      LocaleCase{nullptr, nullptr, "zh_US", L::Chinese},
                      LocaleCase{nullptr, nullptr, "zh-tw", L::ChineseTraditional}));

// LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty value counts as unset and passes
// the choice on, but "C" is a real value: it yields English even though the other two name French
// and Turkish.
INSTANTIATE_TEST_SUITE_P(
    LocalePrecedence, LocaleTable,
    ::testing::Values(LocaleCase{"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", L::German},
                      LocaleCase{"", "fr_FR.UTF-8", "ja_JP.UTF-8", L::French},
                      LocaleCase{nullptr, "", "ja_JP.UTF-8", L::Japanese},
                      LocaleCase{"C", "fr_FR.UTF-8", "tr_TR.UTF-8", L::English},
                      LocaleCase{nullptr, "zh_TW", "tr_TR", L::ChineseTraditional}));

// No setting, "C" and "POSIX" mean English, while a language outside the supported set gives
// Unknown. "trk_TR" shows that the whole language code must match: beginning with "tr" is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    LocaleFallbacks, LocaleTable,
    ::testing::Values(LocaleCase{nullptr, nullptr, nullptr, L::English},
                      LocaleCase{"", "", "", L::English},
                      LocaleCase{nullptr, nullptr, "C", L::English},
                      LocaleCase{nullptr, nullptr, "C.UTF-8", L::English},
                      LocaleCase{nullptr, nullptr, "POSIX", L::English},
                      LocaleCase{nullptr, nullptr, "xx_YY.UTF-8", L::Unknown},
                      LocaleCase{nullptr, nullptr, "eo", L::Unknown},
                      LocaleCase{nullptr, nullptr, "tlh_KL", L::Unknown},
                      LocaleCase{nullptr, nullptr, "TR_tr", L::Turkish},
                      LocaleCase{nullptr, nullptr, "tr-TR", L::Turkish},
                      LocaleCase{nullptr, nullptr, "trk_TR", L::Unknown}));

TEST(LocaleNames, EveryLanguageRoundTripsThroughItsName) {
    std::set<std::string> names;
    // Relies on the enumerators running from 0 without gaps and on Unknown being the last; a
    // language added after it would go untested.
    for (int i = 0; i <= static_cast<int>(L::Unknown); ++i) {
        auto language = static_cast<SystemLanguage>(i);
        std::string name(languageName(language));
        // insert reports false in `second` when the name is already in the set, so two languages
        // cannot share one.
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(parseSystemLanguage(name), language) << name;
    }
    EXPECT_EQ(languageName(L::ChineseSimplified), "ChineseSimplified");
}

TEST(LocaleNames, ParsingIgnoresCaseButNothingElse) {
    EXPECT_EQ(parseSystemLanguage("turkish"), L::Turkish);
    EXPECT_EQ(parseSystemLanguage("CHINESETRADITIONAL"), L::ChineseTraditional);
    // Locale codes, stray spaces and split words are refused with nullopt, not mapped to Unknown.
    for (const char* bad : {"", "tr", "Turkish ", " Turkish", "Klingon", "Chinese Simplified"})
        EXPECT_EQ(parseSystemLanguage(bad), std::nullopt) << '"' << bad << '"';
}

TEST(LocaleEnvironment, ReadsTheProcessVariables) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    // Remembers whether each variable existed, because an empty saved string cannot tell unset
    // from empty.
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    // LC_ALL would override the other two, so it has to go. LC_MESSAGES and LANG then disagree on
    // purpose, and Korean shows that the former was read and preferred.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    setenv("LANG", "tr_TR.UTF-8", 1);
    EXPECT_EQ(systemLanguageFromEnvironment(), L::Korean);
    // The environment belongs to the whole process, so each variable is put back or removed for
    // the tests that run later.
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace engine
