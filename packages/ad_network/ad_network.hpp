// Stand-in for the ad network's SDK: initialise, ask whether a placement is ready, show it with a
// result callback. It behaves like the real one: placements load for a while, a show covers the
// screen until it closes, and the result arrives on the main thread after the ad has closed.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace adnet {

// The placement `Show()` and `IsReady()` without a name use.
inline constexpr const char* kDefaultPlacement = "video";

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
    // Called once, after the ad has closed (or at once, on the next frame, when it could not open).
    std::function<void(ShowResult)> resultCallback;
};

// How placements come to be ready. Loading is the network's own behaviour; the others are for
// tests and automation.
enum class Readiness {
    Loading,  // ready `loadSeconds` after initialisation and again after each show
    Ready,    // ready at once, and again at once after each show
    Unready,  // never ready (no fill)
};

// How a show ends.
enum class Outcome {
    Viewer,  // the viewer skips or closes it (or it closes by itself at its end, see closeByItself)
    Finish,  // it plays to its end and closes: finished
    Skip,    // it is skipped as soon as skipping is allowed: skipped
    Fail,    // it fails to open: failed
};

std::optional<Readiness> parseReadiness(std::string_view name);  // "loading", "ready", "unready"
std::optional<Outcome> parseOutcome(std::string_view name);      // "viewer", "finish", "skip", "fail"
std::string_view readinessName(Readiness r);
std::string_view outcomeName(Outcome o);

// What the ad on screen shows; the network hands it to its presenter every frame of a show.
struct AdView {
    std::string placement;
    bool rewarded = false;      // a rewarded video: progress bar, skip, close at the end
    bool testMode = false;      // shown as a test ad
    float elapsedSeconds = 0;   // game seconds since the ad opened
    float lengthSeconds = 0;
    float skipAfterSeconds = 0; // when the skip control turns live
    bool canSkip = false;       // the skip control is live
    bool ended = false;         // played to its end; the close control is live
    float skipInSeconds() const;  // until skipping is allowed, 0 once it is
};

// Draws the ad over the game. The network owns no drawing: the app gives it a presenter whose
// controls call AdNetwork::Skip and AdNetwork::Close.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void open(const AdView& view) = 0;
    virtual void refresh(const AdView& view) = 0;
    virtual void close() = 0;
};

class AdNetwork : public engine::Component {
    BS_COMPONENT(AdNetwork)
public:
    // The placements configured for the game, each loading on its own.
    std::vector<std::string> placements{kDefaultPlacement, "rewardedVideo", "bannerPlacement"};
    std::string rewardedPlacement = "rewardedVideo";  // which placements are rewarded videos
    float loadSeconds = 2.5f;         // game seconds for a placement to load
    float interstitialSeconds = 6;    // length of an ad of the default placement
    float videoSeconds = 15;          // length of a rewarded video
    float skipAfterSeconds = 5;       // skipping is offered after this much of a show
    Readiness readiness = Readiness::Loading;
    Outcome outcome = Outcome::Viewer;
    // A viewer-decided show that reaches its end closes by itself as finished (a run without a
    // screen or a viewer, where nobody would press close).
    bool closeByItself = false;

    // The SDK's contract.
    void Initialize(const std::string& gameId, bool testMode);
    bool IsReady() const { return IsReady(kDefaultPlacement); }
    bool IsReady(std::string_view placement) const;
    void Show() { Show(kDefaultPlacement, {}); }
    void Show(std::string_view placement, ShowOptions options);

    // The viewer's controls on the ad screen; each does nothing while it is not live.
    void Skip();
    void Close();

    bool isInitialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool showing() const { return current_.has_value(); }
    const AdView* currentView() const { return current_ ? &current_->view : nullptr; }
    int showsStarted() const { return showsStarted_; }
    int resultsDelivered() const { return resultsDelivered_; }

    void setPresenter(AdPresenter* presenter) { presenter_ = presenter; }
    // Changes how placements load; Ready and Loading restart loading of every placement not showing.
    void setReadiness(Readiness r);

    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    struct Showing {
        AdView view;
        ShowOptions options;
    };
    void end(ShowResult result);
    void deliverPending();
    void startLoading(const std::string& placement);
    float lengthOf(std::string_view placement) const;

    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::map<std::string, float, std::less<>> loadLeft_;  // placement -> game seconds until ready
    std::optional<Showing> current_;
    // Results wait one frame, so they arrive after the ad has closed and outside the caller.
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> pending_;
    AdPresenter* presenter_ = nullptr;
    int showsStarted_ = 0;
    int resultsDelivered_ = 0;
};

}  // namespace adnet
