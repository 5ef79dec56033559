// The device's language, read from the locale environment or forced by a command-line flag.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Arabic,
    Chinese,             // a bare "zh" locale, or a Chinese territory not listed below
    ChineseSimplified,   // zh_CN, zh_SG
    ChineseTraditional,  // zh_TW, zh_HK, zh_MO
    Czech,
    Danish,
    Dutch,
    English,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown,
};

// The English name, e.g. "ChineseSimplified"; the same spelling parseSystemLanguage accepts.
std::string_view languageName(SystemLanguage language);

// Parses a name as printed by languageName, ignoring ASCII case (for `--system-language NAME`).
std::optional<SystemLanguage> parseSystemLanguage(std::string_view name);

// Language of the first non-empty of the three POSIX locale variables (null counts as empty).
// "C" and "POSIX" (with or without a codeset), or no variable set at all, mean English; a
// language code the table does not know gives Unknown.
SystemLanguage languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// languageFromLocale over this process's LC_ALL, LC_MESSAGES and LANG.
SystemLanguage systemLanguageFromEnvironment();

}  // namespace engine
