// The game-services stand-in's client: local sign-in, score reports and the leaderboard screen,
// and with a shared leaderboard its account, outbox and board.
#include "packages/game_services/play_games_client.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"

namespace gamesvc {

namespace {
// The account on the shared leaderboard, in the preference store. It belongs to one service
// address and one profile name: another of either registers anew.
constexpr const char* kAccountUrlKey = "LeaderboardAccountUrl";
constexpr const char* kAccountIdKey = "LeaderboardAccountId";
constexpr const char* kAccountNameKey = "LeaderboardAccountName";
constexpr const char* kAccountSecretKey = "LeaderboardAccountSecret";

// The preference file now holds a secret: only its owner may read it (and SQLite's companions).
void keepPrivate(const std::string& path) {
    if (path.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        struct stat info;
        // A missing companion fails stat and is skipped. Mode 0644 masked with 077 leaves 044, so
        // the file is set to 0600; 0600 leaves 0 and is not touched.
        if (stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) chmod(file.c_str(), 0600);
    }
}

LeaderboardEntry entryFrom(const ServiceEntry& e) {
    return {static_cast<int>(e.rank), e.name, e.timeMs, e.id};
}
}  // namespace

// One object for the whole run, built on first use. The client takes its player name, store path
// and service address from it in the constructor, so a change to those waits for the next
// InitializeInstance; the offline flag, presenter and preference store are looked up again at each
// use.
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
    if (d.serviceUrl.empty()) return;
    if (!kServiceClientBuilt) {
        engine::log::warn("game services: this build has no network client, so the leaderboard address '" + d.serviceUrl +
                          "' is not used; this run keeps the device's board only");
        return;
    }
    std::string error;
    address_ = parseServiceAddress(d.serviceUrl, &error);
    if (!address_) {
        engine::log::warn("game services: the leaderboard address '" + d.serviceUrl + "' is not usable (" + error +
                          "); this run keeps the device's board only");
        return;
    }
    online_ = std::make_unique<OnlineWorker>(*address_, d.serviceBoard, d.retry, d.timeouts);
    offline_ = d.offline;
    // The worker has to know the offline state, the name and any stored account before the outbox
    // is handed over; a first report could otherwise go out while offline, or find no account and
    // register a new one. storedAccount() compares against address_ and player_, so both are set
    // by now.
    online_->setOffline(offline_);
    online_->setName(serviceName(player_));
    if ((account_ = storedAccount())) online_->useAccount(*account_);
    // What an earlier run could not deliver goes out first.
    for (const OutboxReport& r : store_->outbox()) online_->send(r);
}

PlayGamesPlatform::~PlayGamesPlatform() {
    if (!online_) return;
    // Confirmations that arrived since the last frame still clear the outbox; anything else waits
    // for the next start, where a repeat is harmless.
    for (WorkerEvent& e : online_->takeEvents())
        if (e.kind == WorkerEvent::Kind::Delivered || e.kind == WorkerEvent::Kind::Refused) store_->removeFromOutbox(e.reportId);
    online_.reset();
}

bool PlayGamesPlatform::setPlayerName(const std::string& name) {
    if (name.empty() || !store_->setProfileName(name)) return false;
    player_ = name;
    return true;
}

void PlayGamesPlatform::InitializeInstance(const PlayGamesClientConfiguration&) {
    // active_ is a bare pointer to the object instance_ owns, so it is cleared before the old
    // client dies; Activate() has to be called again for the new one.
    if (active_ == instance_.get()) active_ = nullptr;
    instance_.reset();  // the old client's network thread ends before the new one starts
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

// An account counts only when address, id, secret and name all fit. The name is compared in its
// serviceName() form, the one given for registration, so a profile called "Anna " still matches an
// account named "Anna".
std::optional<ServiceAccount> PlayGamesPlatform::storedAccount() const {
    const engine::PrefStore* prefs = device().prefs;
    if (!prefs || !address_ || prefs->getString(kAccountUrlKey) != address_->text()) return std::nullopt;
    ServiceAccount a{prefs->getString(kAccountIdKey), prefs->getString(kAccountSecretKey), prefs->getString(kAccountNameKey)};
    if (a.id.empty() || a.secret.empty() || a.name != serviceName(player_)) return std::nullopt;
    return a;
}

// Null clears all four values. address_ is dereferenced without a check because this is reached
// only through apply(), which runs only with a worker, and a worker is created only once address_
// is set.
void PlayGamesPlatform::keepAccount(const ServiceAccount* account) {
    engine::PrefStore* prefs = device().prefs;
    if (!prefs) return;
    prefs->setString(kAccountUrlKey, account ? address_->text() : std::string());
    prefs->setString(kAccountIdKey, account ? account->id : std::string());
    prefs->setString(kAccountNameKey, account ? account->name : std::string());
    prefs->setString(kAccountSecretKey, account ? account->secret : std::string());
    if (account) keepPrivate(prefs->path());
}

std::string PlayGamesPlatform::serviceWhy(const std::string& why) const {
    return "the leaderboard service at " + address_->text() + " " + why;
}

// Ends in one of two ways. With an error, a stored account or no shared board, the callback runs
// before this returns; with a shared board and no stored account, it is queued until dispatch()
// applies SignedIn or SignInFailed.
void PlayGamesPlatform::Authenticate(std::function<void(bool, std::string)> callback) {
    const Device& d = device();
    std::string error;
    if (d.offline) error = d.offlineReason;
    else if (player_.empty()) error = "no player profile on this device";
    if (online_ && error.empty()) {
        online_->setOffline(offline_ = false);
        online_->setName(serviceName(player_));
        if ((account_ = storedAccount())) {
            online_->useAccount(*account_);
        } else {
            // Registration goes over the network: the outcome arrives through dispatch().
            authenticated_ = false;
            if (callback) signInCallbacks_.push_back(std::move(callback));
            online_->signIn(serviceName(player_));
            return;
        }
    }
    authenticated_ = error.empty();
    if (authenticated_) {
        if (DebugLogEnabled) engine::log::info("game services: signed in as " + player_);
        // Scores reported while signed out move to the device's board under this name. Nothing is
        // sent from here, since ReportScore already put those meant for the shared board in the
        // outbox.
        store_->flushPending(player_);
    }
    if (callback) callback(authenticated_, error);
}

// The device's board and the shared one are fed separately: a signed-out score is kept as pending
// locally and still goes to the outbox, since the worker can register an account for it.
void PlayGamesPlatform::ReportScore(int64_t value, std::string_view leaderboardId, std::function<void(bool)> callback) {
    bool stored = false;
    if (authenticated_) stored = store_->submit(leaderboardId, player_, value);
    else store_->addPending(leaderboardId, value);
    // The shared board takes whole milliseconds from 1; a zero time stays on the device.
    if (!online_ || value < 1) {
        // With a shared board, true means the service took the score, so a zero time answers false
        // even when the device stored it.
        if (callback) callback(online_ ? false : stored);
        return;
    }
    // The id is made once and kept in the outbox row, so a retry, also in a later run, carries the
    // same one and the service can tell a repeat from a new score. The row is written before
    // send(), so a crash in between leaves the report for the next start.
    OutboxReport report{newReportId(), std::string(leaderboardId), value};
    store_->addToOutbox(report);
    if (callback) reportCallbacks_[report.reportId] = std::move(callback);
    online_->send(report);
}

void PlayGamesPlatform::dispatch() {
    if (!online_) return;
    if (device().offline != offline_) online_->setOffline(offline_ = device().offline);
    for (WorkerEvent& e : online_->takeEvents()) apply(e);
}

void PlayGamesPlatform::apply(WorkerEvent& e) {
    // Calls a report's callback at most once. After a failed first try NotDelivered answers false
    // and removes the entry, so a Delivered from a later retry finds none and just clears the
    // outbox row. Erasing before the call lets the callback report another score.
    auto answer = [this](const std::string& id, bool accepted) {
        auto it = reportCallbacks_.find(id);
        if (it == reportCallbacks_.end()) return;
        auto callback = std::move(it->second);
        reportCallbacks_.erase(it);
        callback(accepted);
    };
    switch (e.kind) {
    case WorkerEvent::Kind::SignedIn: {
        keepAccount(&e.account);
        account_ = e.account;
        authenticated_ = true;
        if (DebugLogEnabled) engine::log::info("game services: signed in as " + player_ + " (" + e.account.id + ")");
        store_->flushPending(player_);
        // The list is emptied before the calls, so a callback that calls Authenticate again adds
        // to a fresh list and not to the one being walked.
        for (auto& callback : std::exchange(signInCallbacks_, {})) callback(true, std::string());
        return;
    }
    case WorkerEvent::Kind::SignInFailed:
        for (auto& callback : std::exchange(signInCallbacks_, {})) callback(false, serviceWhy(e.why));
        return;
    // The stored copy goes at once, so a restart before the new registration does not load the
    // rejected account. authenticated_ stays as it is, and a later SignedIn stores the
    // replacement.
    case WorkerEvent::Kind::AccountRejected:
        engine::log::warn("game services: " + serviceWhy(e.why) + "; registering this player again");
        keepAccount(nullptr);
        account_.reset();
        return;
    case WorkerEvent::Kind::Delivered:
        store_->removeFromOutbox(e.reportId);
        answer(e.reportId, true);
        return;
    case WorkerEvent::Kind::Refused:
        store_->removeFromOutbox(e.reportId);
        engine::log::warn("game services: " + serviceWhy(e.why) + "; the score was dropped from the outbox");
        answer(e.reportId, false);
        return;
    case WorkerEvent::Kind::NotDelivered:
        answer(e.reportId, false);
        return;
    case WorkerEvent::Kind::Board:
    case WorkerEvent::Kind::BoardFailed:
        presentBoard(e);
        return;
    }
}

void PlayGamesPlatform::presentBoard(const WorkerEvent& e) {
    // Two calls of ShowLeaderboardUI before an answer still set one flag, so the first answer
    // refreshes the screen and a further one is ignored.
    if (!boardAsked_) return;
    boardAsked_ = false;
    LeaderboardPresenter* presenter = device().presenter;
    if (!presenter) return;
    std::vector<LeaderboardView> boards;
    if (e.kind == WorkerEvent::Kind::BoardFailed) {
        boards = leaderboards();
        for (LeaderboardView& v : boards) {
            v.status = BoardStatus::Offline;
            v.offlineReason = serviceWhy(e.why);
        }
    } else {
        LeaderboardView v;
        v.status = BoardStatus::World;
        v.leaderboardId = device().serviceBoard;
        for (const ServiceEntry& entry : e.board.top) v.top.push_back(entryFrom(entry));
        if (e.board.own) v.own = entryFrom(*e.board.own);
        if (account_) v.playerId = account_->id;
        v.players = e.board.players;
        v.player = player_;
        boards.push_back(std::move(v));
    }
    presenter->refresh(boards, player_);
}

bool PlayGamesPlatform::settle(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Dispatching comes first because idle() counts untaken events as work, and a callback run
        // here may start more. A zero timeout still gets one pass.
        dispatch();
        if (!online_ || online_->idle()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
    // With a shared board the screen always has a board to say where its lines come from.
    if (online_ && boards.empty()) {
        LeaderboardView empty;
        empty.player = player_;
        boards.push_back(std::move(empty));
    }
    return boards;
}

void PlayGamesPlatform::ShowLeaderboardUI() {
    LeaderboardPresenter* p = device().presenter;
    if (!p) return;
    std::vector<LeaderboardView> boards = leaderboards();
    if (online_) {
        for (LeaderboardView& v : boards) v.status = BoardStatus::Connecting;
        // The answer cannot overtake show() below: the worker only queues an event, and dispatch()
        // applies it later on the main thread.
        boardAsked_ = true;
        online_->fetchBoard(kScreenEntries);
    }
    p->show(boards, player_);
}

}  // namespace gamesvc
