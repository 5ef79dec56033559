// Registration of the ads and the leaderboard: the scene extension, the battle hooks, the console.
#include "game/services/online_services.hpp"

#include "engine/app/services.hpp"
#include "engine/automation/console.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/scenes/battle_scene.hpp"
#include "game/scenes/ui_builders.hpp"
#include "game/services/ad_screen.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/google_play_api.hpp"
#include "game/services/leaderboard_button.hpp"
#include "game/services/leaderboard_screen.hpp"
#include "game/services/reward_offer.hpp"
#include "packages/game_services/play_games_client.hpp"
#include "packages/game_services/services_dispatcher.hpp"

namespace game::services {

namespace {
using engine::console::Args;
using engine::console::argString;
using engine::console::expectArgCount;
using Json = nlohmann::json;

// Connects the ads and the leaderboard to the battle game. registerOnlineServices() fills the
// battle hooks, registers addServices() as a scene extension and exposes the console operations.
// addServices() copies onlineSettings() into the ad network and the game-services device, so
// settings have to be chosen before it runs. The hooks look up the live components at each call
// and do nothing when there are none.
constexpr const char* kLeaderboardFile = "leaderboard.sqlite3";

// The device is given this object's address, so it is a static that outlives a single scene. Each
// run of addServices() only changes which screen it points at.
LeaderboardPresenter& presenter() {
    static LeaderboardPresenter p;
    return p;
}

// Looks only on the menu's own object. The result is null without a menu or without an AdsManager
// there, so callers test it.
AdsManager* adsOnMenu(MenuManager* menu) { return menu ? menu->gameObject().getComponent<AdsManager>() : nullptr; }

void addServices(BattleSceneRefs& refs) {
    const OnlineSettings& settings = onlineSettings();
    engine::Transform& top = refs.rootCanvas->transform();

    // Over every panel: the leaderboard screen, and over it the ads.
    auto* board = ui::stretched(top, "LeaderboardScreen").addComponent<LeaderboardScreen>();
    presenter().screen = board;

    engine::GameObject* adObject = &ui::stretched(top, "AdNetwork");
    auto* network = adObject->addComponent<adnet::AdNetwork>();
    network->readiness = settings.adReadiness;
    network->outcome = settings.adOutcome;
    network->closeByItself = settings.adsCloseByThemselves;
    auto* screen = adObject->addComponent<AdScreen>();
    screen->network = network;

    auto* ads = refs.rootCanvas->addComponent<AdsManager>();
    ads->network = network;
    // Iterates by reference because the wrapped template has to replace the one in the menu's own
    // list; a copy of the entry would leave the panel without the offer.
    for (MenuManager::UIPrefabs& entry : refs.menuManager->UIPrefab)
        if (entry.UIPrefabNames == UIPrefabNames::Score) entry.prefab = withRewardVideoOffer(entry.prefab);

    // The device is filled in before GooglePlayAPI is added below, because that component's
    // start() activates the client and signs in, and needs the offline flag, store path and
    // service address in place.
    gamesvc::Device& device = gamesvc::device();
    device.offline = settings.servicesOffline;
    device.storePath = settings.leaderboardPath;
    device.presenter = &presenter();
    device.serviceUrl = settings.leaderboardUrl;
    device.prefs = &engine::prefs();
    board->gameObject().addComponent<gamesvc::GameServicesDispatcher>();
    refs.battleManagerObject->addComponent<GooglePlayAPI>();

    addLeaderboardButton(*refs.menuCanvas);
}

// Each operation checks its argument count before acting. SetPlayerName and Settle answer with a
// boolean; the others return null.
void exposeConsole() {
    using engine::console::expose;
    expose<adnet::AdNetwork>("SetReadiness", [](adnet::AdNetwork& n, const Args& a) -> Json {
        expectArgCount(a, 1);
        auto r = adnet::parseReadiness(argString(a, 0));
        // An unknown word throws before the network is touched, so its readiness stays as it was.
        if (!r) throw engine::console::ArgumentError("readiness must be loading, ready or unready");
        n.setReadiness(*r);
        return nullptr;
    });
    expose<adnet::AdNetwork>("SetOutcome", [](adnet::AdNetwork& n, const Args& a) -> Json {
        expectArgCount(a, 1);
        auto o = adnet::parseOutcome(argString(a, 0));
        if (!o) throw engine::console::ArgumentError("outcome must be viewer, finish, skip or fail");
        n.outcome = *o;
        return nullptr;
    });
    expose<adnet::AdNetwork>("Skip", [](adnet::AdNetwork& n, const Args& a) -> Json {
        expectArgCount(a, 0);
        n.Skip();
        return nullptr;
    });
    expose<adnet::AdNetwork>("Close", [](adnet::AdNetwork& n, const Args& a) -> Json {
        expectArgCount(a, 0);
        n.Close();
        return nullptr;
    });
    expose<AdsManager>("ShowAds", [](AdsManager& m, const Args& a) -> Json {
        expectArgCount(a, 0);
        m.ShowAds();
        return nullptr;
    });
    expose<AdsManager>("ShowAdReward", [](AdsManager& m, const Args& a) -> Json {
        expectArgCount(a, 0);
        m.ShowAdReward();
        return nullptr;
    });
    expose<GooglePlayAPI>("ReportScore", [](GooglePlayAPI& g, const Args& a) -> Json {
        expectArgCount(a, 1);
        g.ReportScore(engine::console::argFloat(a, 0));
        return nullptr;
    });
    expose<GooglePlayAPI>("OnLeaderboardClick", [](GooglePlayAPI& g, const Args& a) -> Json {
        expectArgCount(a, 0);
        g.OnLeaderboardClick();
        return nullptr;
    });
    // The device side of the client: going offline (which signs the player out), the local
    // profile's name (kept for later starts; the next sign-in uses it).
    expose<GooglePlayAPI>("SetOffline", [](GooglePlayAPI&, const Args& a) -> Json {
        expectArgCount(a, 1);
        gamesvc::device().offline = engine::console::argBool(a, 0);
        // Only going offline acts at once. Clearing the flag signs nobody in here; that takes a
        // SignIn call.
        if (gamesvc::device().offline)
            if (auto* client = gamesvc::PlayGamesPlatform::Active()) client->signOut();
        return nullptr;
    });
    expose<GooglePlayAPI>("SetPlayerName", [](GooglePlayAPI&, const Args& a) -> Json {
        expectArgCount(a, 1);
        if (argString(a, 0).empty()) throw engine::console::ArgumentError("the player's name must not be empty");
        auto* client = gamesvc::PlayGamesPlatform::Instance();
        // Without a client the name is not stored and the answer is false.
        return client && client->setPlayerName(argString(a, 0));
    });
    // Signs in again with the device as it is now (the game itself signs in only at start).
    expose<GooglePlayAPI>("SignIn", [](GooglePlayAPI&, const Args& a) -> Json {
        expectArgCount(a, 0);
        if (auto* client = gamesvc::PlayGamesPlatform::Active()) client->Authenticate(logSignIn);
        return nullptr;
    });
    // Waits up to SECONDS of real time for the client's network work (sign-in, reports, the shared
    // board) to settle; true when it did. Automation only: the game itself never waits on it.
    expose<GooglePlayAPI>("Settle", [](GooglePlayAPI&, const Args& a) -> Json {
        expectArgCount(a, 1);
        const float seconds = engine::console::argFloat(a, 0);
        // The negated range test also refuses NaN. The upper bound keeps the conversion below
        // within int: 2.5 gives 2500 ms and 60 gives 60000 ms.
        if (!(seconds >= 0 && seconds <= 60)) throw engine::console::ArgumentError("seconds must be 0 to 60");
        auto* client = gamesvc::PlayGamesPlatform::Instance();
        // With no client there is nothing to wait for, so that counts as settled.
        return !client || client->settle(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    });
    expose<LeaderboardScreen>("close", [](LeaderboardScreen& s, const Args& a) -> Json {
        expectArgCount(a, 0);
        s.close();
        return nullptr;
    });
}
}  // namespace

// Returns the one shared instance, created on first use. Changing it after addServices() has run
// does not alter the scene already built, which holds copies of the ad settings.
OnlineSettings& onlineSettings() {
    static OnlineSettings s;
    return s;
}

// Sets both readiness and outcome on success and leaves the settings untouched on failure. For
// example, "unready" gives Unready with Viewer, while "skip" gives Ready with the parsed outcome,
// since an ad must be ready before it can end in any way.
bool applyAdsMode(std::string_view mode, OnlineSettings& settings) {
    if (mode == "ready" || mode == "unready") {
        settings.adReadiness = mode == "ready" ? adnet::Readiness::Ready : adnet::Readiness::Unready;
        settings.adOutcome = adnet::Outcome::Viewer;
        return true;
    }
    auto outcome = adnet::parseOutcome(mode);
    // Viewer is refused as a word of its own because "ready" already selects it.
    if (!outcome || *outcome == adnet::Outcome::Viewer) return false;
    settings.adReadiness = adnet::Readiness::Ready;
    settings.adOutcome = *outcome;
    return true;
}

std::string leaderboardPathBeside(const std::string& prefsPath) {
    if (prefsPath.empty()) return {};
    const std::size_t slash = prefsPath.rfind('/');
    // Keeps everything up to and including the last slash: "save/prefs.json" gives
    // "save/leaderboard.sqlite3". Without a slash, as in "prefs.json", the bare file name is used,
    // relative to the working directory. Only '/' is recognised as a separator.
    return slash == std::string::npos ? kLeaderboardFile : prefsPath.substr(0, slash + 1) + kLeaderboardFile;
}

void registerOnlineServices() {
    BattleHooks& hooks = battleHooks();
    // The lambdas capture nothing and find their target when called, so they hold no pointer into
    // a scene that may since have been replaced.
    hooks.showAds = [](BattleManager&) {
        if (AdsManager* ads = adsOnMenu(MenuManager::Instance)) ads->ShowAds();
    };
    hooks.showAdReward = [](MenuManager& menu) {
        if (AdsManager* ads = adsOnMenu(&menu)) ads->ShowAdReward();
    };
    hooks.reportScore = [](float seconds) {
        if (GooglePlayAPI* api = GooglePlayAPI::Instance) api->ReportScore(seconds);
    };
    addBattleSceneExtension("online services", addServices);
    // The static's initialiser runs once, so repeated registration does not expose the operations
    // again. The comma expression exists to give the void call a value to store.
    static const bool exposed = (exposeConsole(), true);
    (void)exposed;
}

}  // namespace game::services
