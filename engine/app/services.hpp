// Application services the game reaches through the world: preferences, quality, language, browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/app/quality_settings.hpp"
#include "engine/app/system_info.hpp"

namespace engine {

class PrefStore;

class Services {
public:
    Services();
    ~Services();

    // The preference store; an in-memory one until the app opens the real file.
    PrefStore& prefs();
    void setPrefs(std::unique_ptr<PrefStore> store);

    // Engine graphics quality level, 0..5 (the game uses 1 low, 2 medium, 5 high).
    int qualityLevel() const { return quality_.level(); }
    void setQualityLevel(int level) { quality_.setLevel(level); }
    // Quality level and the requested frame rate.
    QualitySettings& quality() { return quality_; }

    SystemLanguage systemLanguage() const { return language_; }
    void setSystemLanguage(SystemLanguage l) { language_ = l; }

    // Hands the address to the system's opener; tests and headless runs replace the opener.
    bool openUrl(const std::string& url);
    void setUrlHandler(std::function<bool(const std::string&)> handler) { urlHandler_ = std::move(handler); }

private:
    std::unique_ptr<PrefStore> prefs_;
    QualitySettings quality_;
    SystemLanguage language_ = SystemLanguage::English;
    std::function<bool(const std::string&)> urlHandler_;
};

// Static views for component code.
Services& services();
PrefStore& prefs();

}  // namespace engine
