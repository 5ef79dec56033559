// Layout and clock of the house ad that the ad network shows.
#include "game/services/ad_screen.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/art/sprite_names.hpp"
#include "game/art/ui_style.hpp"
#include "game/scenes/ui_builders.hpp"

namespace game {

namespace {
namespace sp = art::sprite;
using engine::Color;

// Draws an ad as a tree of interface elements and keeps it in step with the view the ad network
// hands in. The component registers itself as the network's presenter; after that, open builds a
// fresh tree, refresh writes the view's times and flags into it, and close removes it. The buttons
// never change the screen themselves: they tell the network to skip or close. Rewarded and
// interstitial ads share the advert and countdown but have different controls, so refresh tests
// each handle before using it.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGoldText{0.98f, 0.84f, 0.42f, 1};
constexpr Color kCurtain{0.05f, 0.04f, 0.06f, 1};
constexpr Color kDim{0.85f, 0.82f, 0.78f, 1};
// The house ad shows a new feature this often, game seconds.
constexpr float kFeatureSeconds = 3;

// Plain pointers, so each entry has to refer to text that lasts as long as the program, such as
// literals.
struct Feature {
    const char* icon;
    const char* title;
    const char* line;
};
constexpr Feature kFeatures[] = {
    {sp::kSkillSlowTime, "SLOW TIME", "The horde crawls, your aim keeps its pace"},
    {sp::kSkillStorm, "STORM", "Call lightning down on a whole wave"},
    {sp::kSkillMeteor, "METEOR SHOWER", "Rain fire on the skeleton army"},
    {sp::kBulletNuke, "SPECIAL BULLETS", "Dying wizards offer them: take the gift"},
    {sp::kPot, "HEALTH POTS", "Earned in battle, kept for the next run"},
};
// Taken from the table, so a feature can be added or removed there without touching the code that
// cycles through them.
constexpr int kFeatureCount = static_cast<int>(sizeof kFeatures / sizeof kFeatures[0]);

// Anchor and pivot are both the top right corner, so the button covers 40 to 172 units from the
// right edge.
engine::Button& cornerButton(engine::Transform& parent, const char* name, const char* icon) {
    engine::Button& b = ui::button(parent, name, {{1, 1}, {-40, -40}, {132, 132}, {1, 1}}, "", kWhite);
    art::styleButton(b, art::ButtonLook::Round);
    art::addIcon(b.gameObject(), icon, 0.27f);
    return b;
}

// Rounds up, so 2.3 shows as 3 and 0 appears only when the time is used up. The small subtraction
// keeps a float error such as 3.00001 from showing as 4, and negative times count as 0.
std::string wholeSeconds(float s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s) - 1e-4f))); }
}  // namespace

// `network` has to be set before this runs, or the screen is not registered.
void AdScreen::awake() {
    if (network) network->setPresenter(this);
}

// The network must not keep a pointer to a presenter that no longer exists.
AdScreen::~AdScreen() {
    if (network) network->setPresenter(nullptr);
}

// Closing first means a second open replaces the old screen and does not stack on it. The counter
// goes up before refresh, which uses it to pick the interstitial's feature. The refresh at the end
// fills the texts that build leaves empty, so no blank screen waits for the next update.
void AdScreen::open(const adnet::AdView& view) {
    close();
    ++opened_;
    build(view);
    refresh(view);
}

void AdScreen::close() {
    if (screen_) world().destroy(screen_.get());
    // Only this handle is cleared. refresh tests it first, so it leaves the other handles alone
    // until build has set them again.
    screen_ = nullptr;
    // Without this reset, a new screen that starts on the same feature as the last one would keep
    // an empty icon and title, because showFeature returns early on an unchanged index.
    feature_ = -1;
}

void AdScreen::build(const adnet::AdView& view) {
    engine::GameObject& root = ui::stretched(transform(), view.rewarded ? "RewardedVideo" : "HouseAd");
    screen_ = &root;
    engine::Transform& s = root.transform();
    // An opaque curtain far larger than any screen: the ad hides the game and takes every touch.
    ui::image(s, "Curtain", {{0.5f, 0.5f}, {0, 0}, {20000, 20000}}, kCurtain);
    engine::Image& tag = ui::image(s, "AdTag", {{0, 1}, {40, -40}, {view.testMode ? 250.0f : 130.0f, 76}, {0, 1}}, kWhite);
    art::stylePanel(tag);
    tag.raycastTarget = false;
    ui::text(tag.transform(), "Text", {{0.5f, 0.5f}, {0, 0}, {240, 70}}, view.testMode ? "TEST AD" : "AD", 44, kGoldText)
        .bold = true;
    buildAdvert(s);
    countdown_ = &ui::text(s, "Countdown", {{1, 1}, {-190, -58}, {420, 96}, {1, 1}}, "", 48, kDim);
    countdown_->alignment = engine::Text::Align::Right;
    if (view.rewarded)
        buildVideoControls(s);
    else
        buildInterstitialControls(s);
}

// The advert itself: the game's crest and name over one of its features.
void AdScreen::buildAdvert(engine::Transform& s) {
    engine::GameObject& window = ui::element(s, "Window", {{0.5f, 0.5f}, {0, 60}, {900, 800}});
    art::stylePanel(*window.addComponent<engine::Image>());
    engine::Transform& w = window.transform();
    engine::Image& crest = ui::image(w, "Crest", {{0.5f, 1}, {0, -30}, {110, 110}, {0.5f, 1}}, kWhite, sp::kSkull);
    crest.preserveAspect = true;
    crest.raycastTarget = false;
    ui::text(w, "Title", {{0.5f, 1}, {0, -140}, {840, 110}, {0.5f, 1}}, "BONE SIEGE", 96, kGoldText).bold = true;
    // Made without a sprite; showFeature sets it, along with the two texts below.
    featureIcon_ = &ui::image(w, "FeatureIcon", {{0.5f, 0.5f}, {0, 10}, {220, 220}}, kWhite);
    featureIcon_->preserveAspect = true;
    featureIcon_->raycastTarget = false;
    featureTitle_ = &ui::text(w, "FeatureTitle", {{0.5f, 0}, {0, 190}, {840, 80}, {0.5f, 0}}, "", 62, kWhite);
    featureTitle_->bold = true;
    featureLine_ = &ui::text(w, "FeatureLine", {{0.5f, 0}, {0, 125}, {840, 60}, {0.5f, 0}}, "", 40, kDim);
    ui::text(w, "Slogan", {{0.5f, 0}, {0, 40}, {840, 70}, {0.5f, 0}}, "How long can you hold the point?", 44, kGoldText);
}

// The rewarded video: what it gives, its progress, a skip after a while and a close at the end.
void AdScreen::buildVideoControls(engine::Transform& s) {
    // The listeners capture this handle and not the screen, and a click does nothing if the
    // network is gone.
    engine::Handle<adnet::AdNetwork> net = network;
    rewardLine_ = &ui::text(s, "RewardLine", {{0.5f, 0}, {0, 180}, {960, 70}, {0.5f, 0}},
                            "Watch to the end to fight on with full health", 44, kWhite);
    progress_ = &ui::bar(s, "Progress", {{0.5f, 0}, {0, 110}, {860, 44}, {0.5f, 0}}, kWhite, kWhite);
    art::styleBar(*progress_);
    // Shares its corner with the close button; refresh switches each on by its own flag. Its left
    // edge is 340 units from the right, so the countdown, moved to 370, stays 30 clear of it.
    engine::Button& skip = ui::button(s, "SkipButton", {{1, 1}, {-40, -40}, {300, 120}, {1, 1}}, "SKIP", kWhite);
    art::styleButton(skip, art::ButtonLook::Secondary);
    skip.onClick.addListener([net] {
        if (net) net->Skip();
    });
    skipButton_ = &skip.gameObject();
    engine::Button& close = cornerButton(s, "CloseButton", sp::kIconClose);
    close.onClick.addListener([net] {
        if (net) net->Close();
    });
    closeButton_ = &close.gameObject();
}

// The interstitial has one control: it skips while the ad still runs, and closes it once it has played.
void AdScreen::buildInterstitialControls(engine::Transform& s) {
    engine::Handle<adnet::AdNetwork> net = network;
    // These may still refer to an earlier rewarded video. Clearing them makes refresh pass over
    // the controls that an interstitial does not have.
    rewardLine_ = nullptr;
    progress_ = nullptr;
    skipButton_ = nullptr;
    engine::Button& close = cornerButton(s, "CloseButton", sp::kIconClose);
    close.onClick.addListener([net] {
        // The view is fetched at the time of the click, since whether the ad has ended changes
        // while it is on screen. With no current view there is nothing to skip or close.
        if (!net || !net->currentView()) return;
        if (net->currentView()->ended)
            net->Close();
        else
            net->Skip();
    });
    closeButton_ = &close.gameObject();
}

// Called on every refresh, so it returns at once while the index is unchanged. The index may run
// past the table but must not be negative: 7 wraps to 7 % 5 = 2, the meteor shower.
void AdScreen::showFeature(int index) {
    if (index == feature_) return;
    feature_ = index;
    const Feature& f = kFeatures[index % kFeatureCount];
    if (featureIcon_) featureIcon_->sprite = f.icon;
    if (featureTitle_) featureTitle_->text = f.title;
    if (featureLine_) featureLine_->text = f.line;
}

void AdScreen::refresh(const adnet::AdView& view) {
    if (!screen_) return;
    // The interstitial shows one feature per show; the video walks through them as it plays.
    const int step = static_cast<int>(view.elapsedSeconds / kFeatureSeconds);
    // At 7.5 s a video is on step 2, its third feature. An interstitial takes the number of
    // screens opened so far, less one, and rewarded videos count towards that number too.
    showFeature(view.rewarded ? step : opened_ - 1);
    if (featureIcon_)
        if (auto* rt = featureIcon_->gameObject().getComponent<engine::RectTransform>()) {
            // Worked out from the fixed 220 each time, not from the current size, so the changes
            // don't add up. The icon swings between about 207 and 233.
            const float pulse = 1 + 0.06f * std::sin(view.elapsedSeconds * 4.0f);
            rt->sizeDelta = {220 * pulse, 220 * pulse};
        }
    const float left = view.lengthSeconds - view.elapsedSeconds;
    // A length of zero shows a full bar and avoids the division; 6 s of 30 gives 0.2.
    if (progress_) progress_->setValue(view.lengthSeconds > 0 ? view.elapsedSeconds / view.lengthSeconds : 1);
    if (skipButton_) skipButton_->setActive(view.canSkip);
    // A rewarded video can be closed only once it has ended. An interstitial's button appears as
    // soon as skipping is allowed, which is why its click chooses between Skip and Close.
    if (closeButton_) closeButton_->setActive(view.ended || (!view.rewarded && view.canSkip));
    if (rewardLine_ && view.ended) rewardLine_->text = "Reward earned: close to fight on";
    if (countdown_) {
        std::string text;
        // A rewarded video first counts down to the skip, then to the reward, so 4.2 s left reads
        // "Reward in 5 s". An interstitial counts only to the close. In the remaining cases the
        // text stays empty, which clears the old countdown.
        if (view.rewarded && !view.ended) text = view.canSkip ? "Reward in " + wholeSeconds(left) + " s" : "Skip in " + wholeSeconds(view.skipInSeconds()) + " s";
        else if (!view.rewarded && !view.canSkip && !view.ended) text = "Close in " + wholeSeconds(view.skipInSeconds()) + " s";
        countdown_->text = text;
        // Beside the live corner control, the countdown moves out of its way.
        if (auto* rt = countdown_->gameObject().getComponent<engine::RectTransform>())
            rt->anchoredPosition = {view.rewarded && view.canSkip ? -370.0f : -40.0f, -58};
    }
}

// Passes local copies to the reflector, so a value written back through it does not open, close or
// relabel the screen.
void AdScreen::reflect(engine::Reflector& r) {
    bool open = isOpen();
    r.field("open", open);
    std::string countdown = countdown_ ? countdown_->text : std::string();
    r.field("countdown", countdown);
}

}  // namespace game
