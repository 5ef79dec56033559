// The network thread's loop: one call at a time, sign-ins and board reads before reports, retries
// spaced out after each failure so an outage costs the service nothing.
#include "packages/game_services/online_worker.hpp"

#include <algorithm>

namespace gamesvc {

namespace {
// Makes service calls on one background thread and hands the results back as events. The public
// methods change shared state under mutex_ and wake the thread; run picks a job with nextJob,
// releases the lock for the call, then takes it again so that finish can record the outcome. A
// report stays in reports_ until it is delivered or refused, and retryAt_ and backoff_ hold
// reports back after failures. The owner collects the events with takeEvents.
constexpr const char* kOfflineReason = "the device is offline";
}

// Carries copies of everything a call needs along with its results, so the call itself touches no
// shared state while the lock is released.
struct OnlineWorker::Job {
    enum class Kind { Register, Report, Board } kind = Kind::Board;
    bool asked = false;  // a sign-in the client asked for, not one that reports need
    std::string name;
    ServiceAccount account;
    OutboxReport report;
    int count = 0;
    // Results.
    CallOutcome outcome = CallOutcome::Retry;
    std::string why;
    ReportAnswer answer;
    BoardAnswer board;
};

OnlineWorker::OnlineWorker(const ServiceAddress& address, std::string board, RetryPolicy retry, ConnectionTimeouts timeouts)
    : connection_(address, std::move(board), timeouts), retry_(retry), backoff_(retry.first) {
    // Started in the body, after the member initializers, because run uses the members at once.
    // finished_ is set last and tells the destructor that no further call can begin.
    thread_ = std::thread([this] {
        run();
        finished_ = true;
    });
}

OnlineWorker::~OnlineWorker() {
    {
        // Setting stop_ under the lock prevents a missed wake-up: the thread cannot be between
        // testing stop_ and starting its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A call may begin just after a stop: keep stopping until the thread has left its loop, so
    // quitting never waits out a timeout on a service that does not answer.
    while (!finished_.load()) {
        connection_.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread_.join();
}

// The caller must hold mutex_.
void OnlineWorker::post(WorkerEvent e) { events_.push_back(std::move(e)); }

// Moving retryAt_ to now lets queued reports go out under this account without sitting out an
// earlier delay.
void OnlineWorker::useAccount(const ServiceAccount& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    account_ = account;
    name_ = account.name;
    retryAt_ = Clock::now();
    wake_.notify_all();
}

// Needs no wake-up: the name is read only when reports require a new registration.
void OnlineWorker::setName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
}

// The old account is dropped first, even when offline, so no further report starts under it. A
// second request made before the thread picks up the first replaces it.
void OnlineWorker::signIn(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
    account_.reset();
    if (offline_) {
        post(WorkerEvent(WorkerEvent::Kind::SignInFailed, {}, kOfflineReason));
        return;
    }
    pendingSignIn_ = name;
    signInAsked_ = true;
    wake_.notify_all();
}

// Offline reports are queued as well. Noting the id in tried_ keeps a later failed attempt from
// posting NotDelivered for the same report again.
void OnlineWorker::send(const OutboxReport& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const OutboxReport& r : reports_)
        if (r.reportId == report.reportId) return;
    reports_.push_back(report);
    if (offline_) {
        tried_.push_back(report.reportId);
        post(WorkerEvent(WorkerEvent::Kind::NotDelivered, report.reportId, kOfflineReason));
    }
    wake_.notify_all();
}

void OnlineWorker::fetchBoard(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (offline_) {
        post(WorkerEvent(WorkerEvent::Kind::BoardFailed, {}, kOfflineReason));
        return;
    }
    // Zero means that no board is wanted, so a count of 0 or less is raised to 1. A newer request
    // replaces one not yet started.
    boardWanted_ = std::max(1, count);
    wake_.notify_all();
}

// Going offline starts no new job but does not cancel a call in progress. Coming back clears the
// delay, so waiting reports are tried at once.
void OnlineWorker::setOffline(bool offline) {
    std::lock_guard<std::mutex> lock(mutex_);
    offline_ = offline;
    if (!offline) {
        retryAt_ = Clock::now();
        backoff_ = retry_.first;
    }
    wake_.notify_all();
}

std::vector<WorkerEvent> OnlineWorker::takeEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<WorkerEvent> out;
    out.swap(events_);
    return out;
}

// Needs mutex_ held. Only reports respect retryAt_; sign-ins and board reads go out even during a
// delay.
bool OnlineWorker::workDue() const {
    if (offline_) return false;
    return signInAsked_ || boardWanted_ > 0 || (!reports_.empty() && Clock::now() >= retryAt_);
}

// Reports that wait for their retry time or for the device to come online do not count as work, so
// this can be true while waiting is above zero.
bool OnlineWorker::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !busy_ && events_.empty() && !workDue();
}

std::size_t OnlineWorker::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_.size();
}

// Sign-in and board requests are cleared as they are taken, but a report is only copied from the
// front of the queue, so it is still there if the call fails.
bool OnlineWorker::nextJob(Job& job) {
    if (signInAsked_) {
        job.kind = Job::Kind::Register;
        job.asked = true;
        job.name = pendingSignIn_;
        signInAsked_ = false;
        return true;
    }
    if (boardWanted_ > 0) {
        job.kind = Job::Kind::Board;
        job.count = boardWanted_;
        // A board can be read without an account; the id passed along is then empty.
        job.account = account_.value_or(ServiceAccount{});
        boardWanted_ = 0;
        return true;
    }
    if (reports_.empty() || Clock::now() < retryAt_) return false;
    if (!account_) {  // reports need an account: register under the profile's name
        job.kind = Job::Kind::Register;
        job.name = name_;
        return !name_.empty();
    }
    job.kind = Job::Kind::Report;
    job.account = *account_;
    job.report = reports_.front();
    return true;
}

// Doubles the delay after each failure up to the limit: with first at 2 s and most at 10 s, the
// waits are 2, 4, 8, 10, 10.
void OnlineWorker::failedTry() {
    retryAt_ = Clock::now() + backoff_;
    backoff_ = std::min(backoff_ * 2, retry_.most);
}

// Runs with mutex_ held. firstTry reports a failed delivery once per report, however often it is
// retried, and forget clears both the report and that note.
void OnlineWorker::finish(const Job& job) {
    auto firstTry = [this](const std::string& id, const std::string& why) {
        if (std::find(tried_.begin(), tried_.end(), id) != tried_.end()) return;
        tried_.push_back(id);
        post(WorkerEvent(WorkerEvent::Kind::NotDelivered, id, why));
    };
    auto forget = [this](const std::string& id) {
        reports_.erase(std::remove_if(reports_.begin(), reports_.end(), [&](const OutboxReport& r) { return r.reportId == id; }),
                       reports_.end());
        tried_.erase(std::remove(tried_.begin(), tried_.end(), id), tried_.end());
    };
    switch (job.kind) {
    case Job::Kind::Register:
        if (job.outcome == CallOutcome::Ok) {
            account_ = job.account;
            backoff_ = retry_.first;
            retryAt_ = Clock::now();
            WorkerEvent e{WorkerEvent::Kind::SignedIn};
            e.account = job.account;
            post(std::move(e));
            return;
        }
        // Only a sign-in the client asked for posts SignInFailed; a registration made for the sake
        // of reports shows up as NotDelivered below.
        if (job.asked) post(WorkerEvent(WorkerEvent::Kind::SignInFailed, {}, job.why));
        failedTry();
        // Reports that wait for an account have had their first try.
        for (const OutboxReport& r : reports_) firstTry(r.reportId, job.why);
        return;
    case Job::Kind::Report:
        switch (job.answer.outcome) {
        case CallOutcome::Ok: {
            forget(job.report.reportId);
            backoff_ = retry_.first;
            WorkerEvent e{WorkerEvent::Kind::Delivered, job.report.reportId};
            e.duplicate = job.answer.duplicate;
            post(std::move(e));
            return;
        }
        // A refusal is final: the report leaves the queue, and the delay is left alone.
        case CallOutcome::Refused:
            forget(job.report.reportId);
            post(WorkerEvent(WorkerEvent::Kind::Refused, job.report.reportId, job.answer.why));
            return;
        case CallOutcome::Unauthorized:
            // The service lost or never had this account (its store was reset): register again.
            if (account_ && account_->id == job.account.id) account_.reset();
            post(WorkerEvent(WorkerEvent::Kind::AccountRejected, {}, job.answer.why));
            failedTry();
            firstTry(job.report.reportId, job.answer.why);
            return;
        case CallOutcome::Retry:
            failedTry();
            firstTry(job.report.reportId, job.answer.why);
            return;
        }
        return;
    case Job::Kind::Board: {
        WorkerEvent e{job.board.outcome == CallOutcome::Ok ? WorkerEvent::Kind::Board : WorkerEvent::Kind::BoardFailed};
        e.why = job.board.why;
        e.board = job.board;
        post(std::move(e));
        return;
    }
    }
}

void OnlineWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        Job job;
        if (!workDue()) {
            // Every wake re-reads the state: a report handed over while waiting may itself be
            // waiting for the retry time.
            if (!reports_.empty() && !offline_) wake_.wait_until(lock, retryAt_);
            else wake_.wait(lock);
            continue;
        }
        if (!nextJob(job)) {  // reports but no name to register them under yet
            // Pushing retryAt_ forward makes the loop wait; otherwise workDue would stay true and
            // the thread would spin.
            failedTry();
            continue;
        }
        busy_ = true;
        // Without this, every public method would block for as long as the network call takes.
        lock.unlock();
        switch (job.kind) {
        case Job::Kind::Register:
            job.outcome = connection_.registerPlayer(job.name, job.account, job.why);
            break;
        case Job::Kind::Report:
            job.answer = connection_.report(job.account, job.report.reportId, job.report.value);
            break;
        case Job::Kind::Board:
            job.board = connection_.board(job.count, job.account.id);
            break;
        }
        lock.lock();
        busy_ = false;
        // A result that arrives after the stop is dropped, because the owner is already being torn
        // down and will not collect the event.
        if (!stop_) finish(job);
    }
}

}  // namespace gamesvc
