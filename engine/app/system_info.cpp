// Locale parsing for the device language: language[_TERRITORY][.codeset][@modifier].
#include "engine/app/system_info.hpp"

#include <array>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Translates between SystemLanguage values, their English names and locale codes.
// systemLanguageFromEnvironment passes three environment variables to languageFromLocale, which
// picks one, strips it down to language and territory, and sends "zh" to chineseFor and other
// codes to fromCode. languageName and parseSystemLanguage scan the same table, so a printed name
// parses back to the value it came from.
struct LanguageRow {
    SystemLanguage language;
    std::string_view name;
    std::string_view code;  // ISO 639-1 as used in locale names; empty for the regional variants
};

// Every enumerator needs a row here: without one, languageName falls back to "Unknown" and
// parseSystemLanguage cannot return it.
constexpr std::array kLanguages{
    LanguageRow{SystemLanguage::Arabic, "Arabic", "ar"},
    LanguageRow{SystemLanguage::Chinese, "Chinese", "zh"},
    LanguageRow{SystemLanguage::ChineseSimplified, "ChineseSimplified", ""},
    LanguageRow{SystemLanguage::ChineseTraditional, "ChineseTraditional", ""},
    LanguageRow{SystemLanguage::Czech, "Czech", "cs"},
    LanguageRow{SystemLanguage::Danish, "Danish", "da"},
    LanguageRow{SystemLanguage::Dutch, "Dutch", "nl"},
    LanguageRow{SystemLanguage::English, "English", "en"},
    LanguageRow{SystemLanguage::Finnish, "Finnish", "fi"},
    LanguageRow{SystemLanguage::French, "French", "fr"},
    LanguageRow{SystemLanguage::German, "German", "de"},
    LanguageRow{SystemLanguage::Greek, "Greek", "el"},
    LanguageRow{SystemLanguage::Hebrew, "Hebrew", "he"},
    LanguageRow{SystemLanguage::Hungarian, "Hungarian", "hu"},
    LanguageRow{SystemLanguage::Indonesian, "Indonesian", "id"},
    LanguageRow{SystemLanguage::Italian, "Italian", "it"},
    LanguageRow{SystemLanguage::Japanese, "Japanese", "ja"},
    LanguageRow{SystemLanguage::Korean, "Korean", "ko"},
    LanguageRow{SystemLanguage::Norwegian, "Norwegian", "nb"},
    LanguageRow{SystemLanguage::Polish, "Polish", "pl"},
    LanguageRow{SystemLanguage::Portuguese, "Portuguese", "pt"},
    LanguageRow{SystemLanguage::Romanian, "Romanian", "ro"},
    LanguageRow{SystemLanguage::Russian, "Russian", "ru"},
    LanguageRow{SystemLanguage::Spanish, "Spanish", "es"},
    LanguageRow{SystemLanguage::Swedish, "Swedish", "sv"},
    LanguageRow{SystemLanguage::Thai, "Thai", "th"},
    LanguageRow{SystemLanguage::Turkish, "Turkish", "tr"},
    LanguageRow{SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    LanguageRow{SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    LanguageRow{SystemLanguage::Unknown, "Unknown", ""},
};

// Old or alternative codes glibc still ships locales under.
struct CodeAlias {
    std::string_view code;
    SystemLanguage language;
};
// Kept apart because a row in kLanguages holds a single code; fromCode looks here after that table
// has no match.
constexpr std::array kAliases{
    CodeAlias{"no", SystemLanguage::Norwegian},
    CodeAlias{"nn", SystemLanguage::Norwegian},
    CodeAlias{"iw", SystemLanguage::Hebrew},
    CodeAlias{"in", SystemLanguage::Indonesian},
};

// ASCII only and independent of the process's C locale, unlike std::tolower, so names and codes
// compare the same on every device.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Keeps a prefix such as "Dan" from matching "Danish", and keeps b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Compares exactly, so the code must already be lower case, as languageFromLocale makes it. The
// empty-code test matters for a locale like "_US": its empty code would otherwise match the
// ChineseSimplified row.
SystemLanguage fromCode(std::string_view code) {
    for (const auto& row : kLanguages)
        if (!row.code.empty() && row.code == code) return row.language;
    for (const auto& alias : kAliases)
        if (alias.code == code) return alias.language;
    return SystemLanguage::Unknown;
}

// Expects the territory in upper case; an empty or unlisted one gives plain Chinese.
SystemLanguage chineseFor(std::string_view territory) {
    if (territory == "CN" || territory == "SG") return SystemLanguage::ChineseSimplified;
    if (territory == "TW" || territory == "HK" || territory == "MO")
        return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

}  // namespace

std::string_view languageName(SystemLanguage language) {
    for (const auto& row : kLanguages)
        if (row.language == language) return row.name;
    // Reached just for a value outside the enumerators, as each of them has a row.
    return "Unknown";
}

std::optional<SystemLanguage> parseSystemLanguage(std::string_view name) {
    for (const auto& row : kLanguages)
        if (equalsIgnoreCase(row.name, name)) return row.language;
    // Differs from the Unknown value, which a caller gets by passing the name "Unknown" itself.
    return std::nullopt;
}

SystemLanguage languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    // The first variable with text decides alone, even when its language is not in the table:
    // LC_ALL=xx with LANG=fr_FR gives Unknown, not French.
    for (const char* candidate : {lcAll, lcMessages, lang}) {
        if (candidate && *candidate) {
            locale = candidate;
            break;
        }
    }
    // Codeset and modifier say nothing about the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut above, so "C.UTF-8" has already become "C" and counts as English.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;

    // The territory separator is '_' in POSIX names; '-' shows up when a BCP 47 tag is pasted in.
    std::size_t separator = locale.find_first_of("_-");
    // "pt_BR.UTF-8" arrives here as "pt_BR" and splits into "pt" and "BR"; the territory then
    // plays no part, as it is used for Chinese alone.
    std::string code, territory;
    for (char c : locale.substr(0, separator)) code += lower(c);
    // Without this check a bare "zh" would have npos + 1 wrap to 0 and copy the whole locale into
    // the territory.
    if (separator != std::string_view::npos)
        for (char c : locale.substr(separator + 1)) territory += upper(c);

    // Has to precede fromCode, whose "zh" row would answer plain Chinese for every territory;
    // "zh-tw" becomes "zh" and "TW", hence ChineseTraditional.
    if (code == "zh") return chineseFor(territory);
    return fromCode(code);
}

// An unset variable arrives as null from getenv, which languageFromLocale skips like an empty one.
SystemLanguage systemLanguageFromEnvironment() {
    return languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace engine
