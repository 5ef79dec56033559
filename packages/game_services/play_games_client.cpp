// The game-services stand-in's client: local sign-in, score reports and the leaderboard screen.
#include "packages/game_services/play_games_client.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/app/log.hpp"

namespace gamesvc {

Device& device() {
    static Device d;
    return d;
}

std::string systemUserName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "Player";
}

PlayGamesPlatform::PlayGamesPlatform() {
    const Device& d = device();
    store_ = d.storePath.empty() ? LeaderboardStore::openInMemory() : LeaderboardStore::open(d.storePath, nullptr);
    player_ = d.playerName;
    if (player_.empty()) player_ = store_->profileName();
    if (player_.empty()) player_ = systemUserName();
}

bool PlayGamesPlatform::setPlayerName(const std::string& name) {
    if (name.empty() || !store_->setProfileName(name)) return false;
    player_ = name;
    return true;
}

void PlayGamesPlatform::InitializeInstance(const PlayGamesClientConfiguration&) {
    if (active_ == instance_.get()) active_ = nullptr;
    instance_.reset(new PlayGamesPlatform());
}

PlayGamesPlatform* PlayGamesPlatform::Activate() {
    active_ = instance_.get();
    return active_;
}

void PlayGamesPlatform::Shutdown() {
    active_ = nullptr;
    instance_.reset();
}

void PlayGamesPlatform::Authenticate(std::function<void(bool, std::string)> callback) {
    const Device& d = device();
    std::string error;
    if (d.offline) error = d.offlineReason;
    else if (player_.empty()) error = "no player profile on this device";
    authenticated_ = error.empty();
    if (authenticated_) {
        if (DebugLogEnabled) engine::log::info("game services: signed in as " + player_);
        store_->flushPending(player_);
    }
    if (callback) callback(authenticated_, error);
}

void PlayGamesPlatform::ReportScore(int64_t value, std::string_view leaderboardId, std::function<void(bool)> callback) {
    bool stored = false;
    if (authenticated_) stored = store_->submit(leaderboardId, player_, value);
    else store_->addPending(leaderboardId, value);
    if (callback) callback(stored);
}

std::vector<LeaderboardView> PlayGamesPlatform::leaderboards() const {
    std::vector<LeaderboardView> boards;
    for (const std::string& id : store_->leaderboards()) {
        LeaderboardView v;
        v.leaderboardId = id;
        v.top = store_->top(id, kScreenEntries);
        v.own = store_->entryOf(id, player_);
        v.player = player_;
        boards.push_back(std::move(v));
    }
    return boards;
}

void PlayGamesPlatform::ShowLeaderboardUI() {
    if (LeaderboardPresenter* p = device().presenter) p->show(leaderboards(), player_);
}

}  // namespace gamesvc
