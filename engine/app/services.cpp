// Application services owned by the world.
#include "engine/app/services.hpp"

#include <algorithm>

#include "engine/app/prefs.hpp"
#include "engine/app/url_opener.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Holds the preference store, which starts in memory, and routes URL requests to a replacement
// handler or the system opener; the free functions reach the current world's instance.
Services::Services() : prefs_(PrefStore::openInMemory()) {}
Services::~Services() = default;

PrefStore& Services::prefs() { return *prefs_; }
void Services::setPrefs(std::unique_ptr<PrefStore> store) {
    // Destroys the old store, so references obtained from prefs() earlier become invalid. Null
    // keeps the old one.
    if (store) prefs_ = std::move(store);
}


bool Services::openUrl(const std::string& url) {
    if (urlHandler_) return urlHandler_(url);
    // Qualified, since a plain openUrl would name this member and recurse.
    return engine::openUrl(url);
}

Services& services() { return World::current().services(); }
PrefStore& prefs() { return World::current().services().prefs(); }

}  // namespace engine
