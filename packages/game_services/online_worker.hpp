// The client's network thread: registers the player, delivers kept reports with retries, reads the
// shared board. It never touches the client's files; what it learns comes back as events that the
// main thread takes and applies (so the outbox row of a report goes only after the service said so).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "packages/game_services/leaderboard_store.hpp"
#include "packages/game_services/service_connection.hpp"

namespace gamesvc {

// How long the worker waits before trying again after a failure: first, doubling up to most.
struct RetryPolicy {
    std::chrono::milliseconds first{1000};
    std::chrono::milliseconds most{60000};
};

struct WorkerEvent {
    enum class Kind {
        SignedIn,         // account: registered now (store it)
        SignInFailed,     // why: an asked-for sign-in could not register
        AccountRejected,  // the service no longer knows the stored account; a new one is on its way
        Delivered,        // reportId: the service recorded it (or had, under that id)
        Refused,          // reportId, why: the service will never take it
        NotDelivered,     // reportId, why: its first try failed; it is kept and tried again
        Board,            // board: the shared board, read just now
        BoardFailed,      // why
    };
    explicit WorkerEvent(Kind k, std::string id = {}, std::string reason = {})
        : kind(k), reportId(std::move(id)), why(std::move(reason)) {}
    Kind kind;
    std::string reportId;
    std::string why;
    ServiceAccount account;
    bool duplicate = false;
    BoardAnswer board;
};

class OnlineWorker {
public:
    OnlineWorker(const ServiceAddress& address, std::string board, RetryPolicy retry, ConnectionTimeouts timeouts = {});
    // Ends a call in progress and joins the thread; what is not delivered stays in the outbox.
    ~OnlineWorker();
    OnlineWorker(const OnlineWorker&) = delete;
    OnlineWorker& operator=(const OnlineWorker&) = delete;

    // Plays under `account` from now on, no network needed.
    void useAccount(const ServiceAccount& account);
    // The name reports register under when they find no account.
    void setName(const std::string& name);
    // Registers `name` (answered by SignedIn or SignInFailed).
    void signIn(const std::string& name);
    // Delivers the report (once per id, however often it is handed over).
    void send(const OutboxReport& report);
    // Reads the top `count` and the player's own line (answered by Board or BoardFailed).
    void fetchBoard(int count);
    // While offline nothing goes out: reports wait, sign-ins and board reads fail at once.
    void setOffline(bool offline);

    std::vector<WorkerEvent> takeEvents();
    // Nothing to do now: no call in progress, nothing due, no event untaken. Reports waiting for a
    // later retry do not count.
    bool idle() const;
    std::size_t waiting() const;  // reports not yet delivered

private:
    using Clock = std::chrono::steady_clock;
    struct Job;
    void run();
    bool nextJob(Job& job);
    bool workDue() const;
    void finish(const Job& job);
    void failedTry();
    void post(WorkerEvent e);

    ServiceConnection connection_;
    RetryPolicy retry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool offline_ = false;
    bool busy_ = false;
    std::optional<ServiceAccount> account_;
    std::string pendingSignIn_;  // a name to register, asked for; empty when none
    std::string name_;           // the name to register under when reports need an account
    bool signInAsked_ = false;
    std::deque<OutboxReport> reports_;
    std::vector<std::string> tried_;  // ids whose first try has been reported
    int boardWanted_ = 0;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds backoff_;
    std::vector<WorkerEvent> events_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace gamesvc
