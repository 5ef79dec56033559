// The ad network stand-in: placement loading, the show's clock and controls, result delivery.
#include "packages/ad_network/ad_network.hpp"

#include <algorithm>
#include <utility>

#include "engine/app/log.hpp"
#include "engine/time/time.hpp"

namespace adnet {

namespace {
// Simulates an ad network on the game's own clock. Initialize starts a countdown per placement,
// and a placement at zero can be shown while no other ad is on screen. Show either queues a
// failure or fills current_, which update then advances each frame until end() clears it, restarts
// that placement's countdown and queues the result. Results go through pending_ and reach their
// callbacks at the start of a later update, never inside Show, Skip or Close.
constexpr std::pair<Readiness, std::string_view> kReadinessNames[] = {
    {Readiness::Loading, "loading"}, {Readiness::Ready, "ready"}, {Readiness::Unready, "unready"}};
constexpr std::pair<Outcome, std::string_view> kOutcomeNames[] = {
    {Outcome::Viewer, "viewer"}, {Outcome::Finish, "finish"}, {Outcome::Skip, "skip"}, {Outcome::Fail, "fail"}};

// Matches exactly, including case: "ready" gives Readiness::Ready, while "Ready" or an empty name
// gives nullopt.
template <class E, std::size_t N>
std::optional<E> byName(const std::pair<E, std::string_view> (&table)[N], std::string_view name) {
    for (const auto& [value, text] : table)
        if (text == name) return value;
    return std::nullopt;
}
template <class E, std::size_t N>
std::string_view nameOf(const std::pair<E, std::string_view> (&table)[N], E value) {
    for (const auto& [v, text] : table)
        if (v == value) return text;
    return "?";
}

std::string_view resultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    return "?";
}
}  // namespace

std::optional<Readiness> parseReadiness(std::string_view name) { return byName(kReadinessNames, name); }
std::optional<Outcome> parseOutcome(std::string_view name) { return byName(kOutcomeNames, name); }
std::string_view readinessName(Readiness r) { return nameOf(kReadinessNames, r); }
std::string_view outcomeName(Outcome o) { return nameOf(kOutcomeNames, o); }

// An ad shorter than the skip delay counts down to its own end instead: with a delay of 5, length
// 3 and 1 second elapsed, this gives 2, not 4.
float AdView::skipInSeconds() const {
    return canSkip || ended ? 0.0f : std::max(0.0f, std::min(skipAfterSeconds, lengthSeconds) - elapsedSeconds);
}

void AdNetwork::Initialize(const std::string& gameId, bool testMode) {
    // The real SDK ignores a second initialisation; so does this one.
    if (initialized_) return;
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // Only names listed at this moment get a countdown; one added to placements later stays not
    // ready until setReadiness goes through the list again.
    for (const std::string& p : placements) startLoading(p);
    engine::log::info("ads: initialised for game " + gameId + (testMode ? " in test mode" : ""));
}

void AdNetwork::startLoading(const std::string& placement) {
    loadLeft_[placement] = readiness == Readiness::Ready ? 0.0f : loadSeconds;
}

void AdNetwork::setReadiness(Readiness r) {
    // Set before the loop because startLoading reads it; before initialisation it is only stored,
    // and Initialize applies it. The placement on screen is left out, as end() restarts it.
    readiness = r;
    if (!initialized_) return;
    for (const std::string& p : placements)
        if (!current_ || current_->view.placement != p) startLoading(p);
}

bool AdNetwork::IsReady(std::string_view placement) const {
    if (!initialized_ || readiness == Readiness::Unready || current_) return false;
    auto it = loadLeft_.find(placement);
    // A placement without a countdown is not ready, rather than an error.
    return it != loadLeft_.end() && it->second <= 0;
}

float AdNetwork::lengthOf(std::string_view placement) const {
    return placement == rewardedPlacement ? videoSeconds : interstitialSeconds;
}

void AdNetwork::Show(std::string_view placement, ShowOptions options) {
    // Counts attempts, so shows that fail to open are included.
    ++showsStarted_;
    // A show that cannot open (not ready, another ad on screen, a failing network) fails without
    // drawing anything; its result still comes a frame later, never inside this call.
    if (!IsReady(placement) || outcome == Outcome::Fail) {
        if (IsReady(placement)) startLoading(std::string(placement));  // the failed fill is used up
        engine::log::info("ads: show of '" + std::string(placement) + "' failed");
        if (options.resultCallback) pending_.emplace_back(std::move(options.resultCallback), ShowResult::Failed);
        return;
    }
    AdView view;
    view.placement = std::string(placement);
    view.rewarded = placement == rewardedPlacement;
    view.testMode = testMode_;
    view.lengthSeconds = lengthOf(placement);
    // Length and skip delay are copied into the view, so changing the settings affects the next
    // show, not the one running.
    view.skipAfterSeconds = skipAfterSeconds;
    current_ = Showing{std::move(view), std::move(options)};
    engine::log::info("ads: showing '" + current_->view.placement + "'");
    if (presenter_) presenter_->open(current_->view);
}

void AdNetwork::Skip() {
    if (current_ && current_->view.canSkip && !current_->view.ended) end(ShowResult::Skipped);
}

void AdNetwork::Close() {
    if (current_ && current_->view.ended) end(ShowResult::Finished);
}

void AdNetwork::end(ShowResult result) {
    // Moved out first, because the reset destroys the view and options still needed below, and the
    // presenter's close() then already finds no ad showing.
    Showing done = std::move(*current_);
    current_.reset();
    if (presenter_) presenter_->close();
    startLoading(done.view.placement);
    engine::log::info("ads: '" + done.view.placement + "' closed, " + std::string(resultName(result)));
    if (done.options.resultCallback) pending_.emplace_back(std::move(done.options.resultCallback), result);
}

void AdNetwork::deliverPending() {
    // A callback may show another ad, which queues its own result for the next frame.
    auto ready = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // can add to it.
    pending_.clear();
    for (auto& [callback, result] : ready) {
        ++resultsDelivered_;
        callback(result);
    }
}

void AdNetwork::update() {
    // Runs before the clock, so a result queued by end() further down waits for the next update.
    deliverPending();
    const float dt = engine::Time::deltaTime();
    for (auto& [placement, left] : loadLeft_)
        if (left > 0 && (!current_ || current_->view.placement != placement)) left = std::max(0.0f, left - dt);
    if (!current_) return;
    AdView& v = current_->view;
    v.elapsedSeconds += dt;
    v.canSkip = v.elapsedSeconds >= v.skipAfterSeconds;
    v.ended = v.elapsedSeconds >= v.lengthSeconds;
    // At the end the skip control gives way to close, so the two are never live together.
    if (v.ended) v.canSkip = false;
    // Tested before the finish, so a long frame that passes both limits still counts as skipped.
    // After end() the reference v is dangling, hence the return.
    if (outcome == Outcome::Skip && v.elapsedSeconds >= std::min(v.skipAfterSeconds, v.lengthSeconds)) {
        end(ShowResult::Skipped);
        return;
    }
    if (v.ended && (outcome == Outcome::Finish || closeByItself)) {
        end(ShowResult::Finished);
        return;
    }
    if (presenter_) presenter_->refresh(v);
}

void AdNetwork::reflect(engine::Reflector& r) {
    r.field("loadSeconds", loadSeconds);
    r.field("interstitialSeconds", interstitialSeconds);
    r.field("videoSeconds", videoSeconds);
    r.field("skipAfterSeconds", skipAfterSeconds);
    r.field("closeByItself", closeByItself);
    // Read-only views for the automation.
    std::string readinessText(readinessName(readiness));
    // These locals are copies, so a write to them through the reflector does not reach the
    // network.
    std::string outcomeText(outcomeName(outcome));
    bool isShowing = showing();
    std::string placement = current_ ? current_->view.placement : std::string();
    float elapsed = current_ ? current_->view.elapsedSeconds : 0.0f;
    bool defaultReady = IsReady();
    bool rewardedReady = IsReady(rewardedPlacement);
    r.field("readiness", readinessText);
    r.field("outcome", outcomeText);
    r.field("showing", isShowing);
    r.field("placementShowing", placement);
    r.field("elapsedSeconds", elapsed);
    r.field("defaultReady", defaultReady);
    r.field("rewardedReady", rewardedReady);
    r.field("showsStarted", showsStarted_);
    r.field("resultsDelivered", resultsDelivered_);
}

}  // namespace adnet
