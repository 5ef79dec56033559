// The ad network stand-in: placements loading, how shows end, and one result per show after it closed.
#include "packages/ad_network/ad_network.hpp"

#include <vector>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using adnet::Outcome;
using adnet::Readiness;
using adnet::ShowResult;

// Drives one AdNetwork component frame by frame on a test world's clock and checks what it
// reports. The fixture creates the component, turns spans of seconds into whole frames, and
// gathers in one vector the results handed to the callback of showVideo. Tests that need a fixed
// readiness or outcome set those fields before Initialize, then alternate calls with stretches of
// time, since results arrive in later frames and not inside Show. The table of endings runs one
// test body over several outcomes, and a recording presenter checks what the screen side is told.
constexpr float kDt = 1.0f / 60.0f;

class AdNetworkTest : public testing_support::WorldTest {
protected:
    AdNetworkTest() {
        // The log echo is shared by the whole program, so the destructor turns it back on for the
        // tests that follow.
        engine::log::setEcho(false);
        network = world.createObject("AdNetwork")->addComponent<adnet::AdNetwork>();
    }
    ~AdNetworkTest() override { engine::log::setEcho(true); }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.1 s gives 6 frames, where plain
    // truncation could lose one to float error.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Shows the rewarded video and records its results.
    void showVideo() {
        network->Show("rewardedVideo", {[this](ShowResult r) { results.push_back(r); }});
    }
    adnet::AdNetwork* network = nullptr;
    std::vector<ShowResult> results;
};

// Looks 0.1 s before and 0.1 s after the load time, so a shift of more than that in either
// direction fails. A name that was never set up stays unready even then.
TEST_F(AdNetworkTest, PlacementsAreReadyOnlyAfterTheirLoadTime) {
    EXPECT_FALSE(network->IsReady());  // not initialised
    network->Initialize("1234567", false);
    seconds(network->loadSeconds - 0.1f);
    EXPECT_FALSE(network->IsReady());
    EXPECT_FALSE(network->IsReady("rewardedVideo"));
    seconds(0.2f);
    EXPECT_TRUE(network->IsReady());
    EXPECT_TRUE(network->IsReady("rewardedVideo"));
    EXPECT_FALSE(network->IsReady("noSuchPlacement"));
}

TEST_F(AdNetworkTest, ReadinessModesForTests) {
    network->readiness = Readiness::Ready;
    network->Initialize("1234567", false);
    EXPECT_TRUE(network->IsReady("rewardedVideo"));
    network->setReadiness(Readiness::Unready);
    seconds(5);
    EXPECT_FALSE(network->IsReady("rewardedVideo"));
    // Going back to Loading takes readiness away at once, and the placement must be ready again
    // within loadSeconds.
    network->setReadiness(Readiness::Loading);
    EXPECT_FALSE(network->IsReady("rewardedVideo"));
    seconds(network->loadSeconds + 0.1f);
    EXPECT_TRUE(network->IsReady("rewardedVideo"));
}

struct EndCase {
    const char* name;
    Outcome outcome;
    bool closeByItself;
    float endsAfter;  // game seconds from the show to its result; < 0: never by itself
    ShowResult result;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ShowEndTest : public AdNetworkTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ShowEndTest, EachShowEndsOnceAtItsTimeAndReportsAfterClosing) {
    const EndCase& c = GetParam();
    network->readiness = Readiness::Ready;
    network->outcome = c.outcome;
    network->closeByItself = c.closeByItself;
    network->Initialize("1234567", false);
    showVideo();
    EXPECT_TRUE(results.empty()) << "a result never comes inside Show";
    if (c.endsAfter < 0) {
        seconds(network->videoSeconds + 2);
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(network->showing());
        return;
    }
    // For the row ending after 5 s this runs 294 frames with no result, and the next 12 must bring
    // it. For the 0.05 s row the count comes out as -2, so its result must still be absent right
    // after Show.
    seconds(c.endsAfter - 0.1f);
    EXPECT_TRUE(results.empty());
    seconds(0.2f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.result);
    EXPECT_FALSE(network->showing());
    // A further full video length gives a second report the time to turn up.
    seconds(network->videoSeconds);
    EXPECT_EQ(results.size(), 1u) << "one result per show";
}

// The times are written out, not read from the component, so a change to its default timings must
// be repeated here. The last row's result is never compared, because the test returns early for a
// negative time.
INSTANTIATE_TEST_SUITE_P(
    Table, ShowEndTest,
    ::testing::Values(EndCase{"ForcedFinishAtItsLength", Outcome::Finish, false, 15, ShowResult::Finished},
                      EndCase{"ForcedSkipWhenSkippingOpens", Outcome::Skip, false, 5, ShowResult::Skipped},
                      EndCase{"ForcedFailAtOnce", Outcome::Fail, false, 0.05f, ShowResult::Failed},
                      EndCase{"ViewerlessRunClosesAtTheEnd", Outcome::Viewer, true, 15, ShowResult::Finished},
                      EndCase{"ViewerMustCloseIt", Outcome::Viewer, false, -1, ShowResult::Finished}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(AdNetworkTest, TheViewerCanSkipOnlyAfterTheSkipTimeAndCloseOnlyAtTheEnd) {
    network->readiness = Readiness::Ready;
    network->Initialize("1234567", false);
    showVideo();
    // One second too early, both calls must leave the show running; the waits after them then end
    // 0.1 s past the skip time.
    seconds(network->skipAfterSeconds - 1);
    network->Skip();
    network->Close();
    seconds(0.1f);
    EXPECT_TRUE(network->showing());
    seconds(1);
    network->Skip();
    seconds(0.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    showVideo();
    seconds(network->videoSeconds + 0.1f);
    network->Skip();  // too late to skip: it has played
    network->Close();
    seconds(0.1f);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
    // between macro arguments.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
}

TEST_F(AdNetworkTest, AShowThatCannotOpenFailsAndNothingIsOnScreen) {
    network->Initialize("1234567", false);
    showVideo();  // still loading
    EXPECT_FALSE(network->showing());
    seconds(0.1f);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(AdNetworkTest, APlacementLoadsAgainAfterEachShow) {
    network->outcome = Outcome::Finish;
    network->Initialize("1234567", false);
    seconds(network->loadSeconds + 0.1f);
    network->Show();
    EXPECT_FALSE(network->IsReady()) << "not ready while it is on screen";
    seconds(network->interstitialSeconds + 0.1f);
    EXPECT_FALSE(network->showing());
    EXPECT_FALSE(network->IsReady());
    seconds(network->loadSeconds + 0.1f);
    EXPECT_TRUE(network->IsReady());
}

// What a presenter is told; the network draws nothing itself.
struct RecordingPresenter : adnet::AdPresenter {
    int opened = 0, closed = 0;
    // Overwritten by both open and refresh, so it holds the newest view and keeps it after close.
    adnet::AdView last;
    void open(const adnet::AdView& v) override {
        ++opened;
        last = v;
    }
    void refresh(const adnet::AdView& v) override { last = v; }
    void close() override { ++closed; }
};

TEST_F(AdNetworkTest, ThePresenterSeesTheClockAndTheControlsTurnLive) {
    RecordingPresenter presenter;
    network->setPresenter(&presenter);
    network->readiness = Readiness::Ready;
    network->Initialize("1234567", true);
    showVideo();
    EXPECT_EQ(presenter.opened, 1);
    EXPECT_TRUE(presenter.last.rewarded);
    EXPECT_TRUE(presenter.last.testMode);
    seconds(2);
    EXPECT_FALSE(presenter.last.canSkip);
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(presenter.last.skipInSeconds(), network->skipAfterSeconds - 2, 0.05f);
    seconds(network->skipAfterSeconds - 2 + 0.1f);
    EXPECT_TRUE(presenter.last.canSkip);
    seconds(network->videoSeconds);
    EXPECT_TRUE(presenter.last.ended);
    EXPECT_FALSE(presenter.last.canSkip);
    network->Close();
    // No frame runs after Close, so the presenter must be told within that call.
    EXPECT_EQ(presenter.closed, 1);
    // The presenter is a local that dies before the fixture's network, which must not keep a
    // pointer to it.
    network->setPresenter(nullptr);
}

TEST(AdNetworkNames, ParseTheWordsTheFlagsAndConsoleUse) {
    EXPECT_EQ(adnet::parseOutcome("skip"), Outcome::Skip);
    EXPECT_EQ(adnet::parseReadiness("unready"), Readiness::Unready);
    // Matching is case-sensitive: a capital letter yields no value instead of a default outcome.
    EXPECT_FALSE(adnet::parseOutcome("Finish").has_value());
    EXPECT_FALSE(adnet::parseReadiness("").has_value());
}

}  // namespace
