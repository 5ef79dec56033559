// Shared start-up of the game for the window and the headless runner.
#include "app/game_setup.hpp"

#include <exception>
#include <ostream>

#include "engine/app/prefs.hpp"
#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/app/system_info.hpp"
#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "game/game.hpp"
#include "game/services/online_services.hpp"

namespace app {

bool setUpGame(engine::World& world, const Options& o, std::ostream& err) {
    engine::random().reseed(o.seed);
    // Empty for a store that lives only for this run; every store kept beside it then lives in memory too.
    const std::string prefsPath =
        o.memoryPrefs ? std::string() : o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    if (prefsPath.empty()) {
        world.services().setPrefs(engine::PrefStore::openInMemory());
    } else {
        std::string warning;
        // A file the user named is refused when it is not a store; the default one is mended.
        auto store = o.prefsPath.empty() ? engine::PrefStore::open(prefsPath, &warning)
                                         : engine::PrefStore::openNamed(prefsPath, &warning);
        if (!store) {
            err << "bonesiege: " << warning << "\n";
            return false;
        }
        if (!warning.empty()) err << "bonesiege: " << warning << "\n";
        world.services().setPrefs(std::move(store));
    }
    world.services().setSystemLanguage(o.systemLanguage.empty()
                                           ? engine::systemLanguageFromEnvironment()
                                           : engine::parseSystemLanguage(o.systemLanguage).value());
    game::services::OnlineSettings& online = game::services::onlineSettings();
    online = {};
    if (!o.ads.empty()) game::services::applyAdsMode(o.ads, online);
    online.adsCloseByThemselves = o.headless;
    online.servicesOffline = o.servicesOffline;
    online.leaderboardPath = game::services::leaderboardPathBeside(prefsPath);
    online.leaderboardUrl = !o.leaderboardUrl.empty() ? o.leaderboardUrl
                                                      : world.services().prefs().getString(game::services::kLeaderboardUrlPref);
    // A broken data file stops the start here, with the message that names it.
    try {
        game::registerGame(world);
    } catch (const std::exception& e) {
        err << "bonesiege: " << e.what() << "\n";
        return false;
    }
    world.scenes().loadSceneNow(game::kFirstScene);
    return true;
}

}  // namespace app
