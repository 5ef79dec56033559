// The ads in the real battle scene: the rewarded video's outcomes on a lost run, the end-of-battle
// ad one second after a finish, and the offer coming back in the next battle.
#include "game/services/ads_manager.hpp"

#include "engine/core/game_object.hpp"
#include "game/core/player_health.hpp"
#include "game/services/ad_screen.hpp"
#include "game/services/online_services.hpp"
#include "packages/game_services/play_games_client.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

using adnet::Outcome;

class AdsTest : public testing_support::BattleSceneTest {
protected:
    // The order matters. The settings are shared by all tests, so they are reset first, then the
    // readiness is set, and the services are registered before the scene that takes them up is
    // built.
    void SetUp() override {
        game::services::onlineSettings() = {};
        game::services::onlineSettings().adReadiness = adnet::Readiness::Ready;
        game::services::registerOnlineServices();
        buildAndSettle();
    }
    // Undoes what lives outside the scene: the registered extension, the settings, the platform
    // and the device state. Anything left here would reach the next test.
    void TearDown() override {
        game::removeBattleSceneExtension("online services");
        game::services::onlineSettings() = {};
        gamesvc::PlayGamesPlatform::Shutdown();
        gamesvc::device() = {};
    }
    adnet::AdNetwork& network() { return *find("AdNetwork")->getComponent<adnet::AdNetwork>(); }
    game::PlayerHealth& health() { return *battle().Player->getComponent<game::PlayerHealth>(); }
    // Starts a battle and loses it; the score panel is open and started.
    void loseARun() {
        // A run continued by a video is still the same battle, so no second PLAY happens and the
        // next death counts as the second one in it.
        if (!menu().TOBATTLE) menu().PLAY();
        seconds(1);
        // The damage equals the health left, so one hit kills whatever the start value is.
        health().DamagePlayer(health().CurrentHealth);
        frames(1);
        ASSERT_FALSE(battle().ALIVE);
        ASSERT_NE(panel("ScorePanel"), nullptr);
    }
    // False both when no score panel is open and when the panel is there with its button hidden.
    bool videoOffered() {
        engine::GameObject* p = panel("ScorePanel");
        return p && p->transform().find("RewardVideoButton")->gameObject().activeInHierarchy();
    }
    void pressVideo() { press("Canvas/SafeArea/Panels/ScorePanel(Clone)/RewardVideoButton"); }
};

TEST_F(AdsTest, TheNetworkIsInitialisedWithTheGamesId) {
    EXPECT_TRUE(network().isInitialized());
    EXPECT_EQ(network().gameId(), menu().gameObject().getComponent<game::AdsManager>()->gameId());
    EXPECT_EQ(network().gameId().size(), 7u);
}

TEST_F(AdsTest, AVideoNotReadyDoesNothingAndThePanelStays) {
    network().setReadiness(adnet::Readiness::Unready);
    loseARun();
    pressVideo();
    // The ad manager itself asks too, whoever calls it.
    menu().gameObject().getComponent<game::AdsManager>()->ShowAdReward();
    seconds(20);
    // Zero also shows that no end-of-battle ad ran: the refused video leaves the battle
    // unfinished, with the panel still open.
    EXPECT_EQ(network().showsStarted(), 0);
    EXPECT_NE(panel("ScorePanel"), nullptr);
    EXPECT_TRUE(menu().TOBATTLE);
    EXPECT_FALSE(battle().ALIVE);
}

TEST_F(AdsTest, AFinishedVideoContinuesOnceWithFullHealth) {
    network().outcome = Outcome::Finish;
    loseARun();
    // Taken before the video so that its whole length can be told apart from the time played.
    const float timeAtLoss = battle().survivalSeconds();
    pressVideo();
    EXPECT_FALSE(battle().ALIVE) << "the run goes on only after the video has closed";
    seconds(network().videoSeconds + 0.2f);
    EXPECT_TRUE(battle().ALIVE);
    EXPECT_TRUE(menu().RewardVideoShowed);
    EXPECT_EQ(health().CurrentHealth, battle().PlayerHealthOnStart);
    EXPECT_EQ(panel("ScorePanel"), nullptr);
    EXPECT_GE(battle().survivalSeconds(), timeAtLoss);
    // The margin covers the 0.2 s waited beyond the video. A timer that ran on would be ahead by
    // the length of the video.
    EXPECT_LT(battle().survivalSeconds(), timeAtLoss + 0.5f) << "the timer stood still during the video";
    // The second death in the same battle offers no video.
    health().DamagePlayer(health().CurrentHealth);
    frames(1);
    EXPECT_FALSE(videoOffered());
}

// A way for the video to end without a reward. The name labels the case in the test output.
struct EndCase {
    const char* name;
    Outcome outcome;
};

// Lets the test library print the case by name in place of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class VideoEndsTheBattleTest : public AdsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(VideoEndsTheBattleTest, TheBattleFinishesAndTheAdIsTriedOneSecondLater) {
    network().outcome = GetParam().outcome;
    loseARun();
    pressVideo();
    seconds(network().videoSeconds + 0.2f);
    EXPECT_FALSE(menu().TOBATTLE);
    EXPECT_FALSE(battle().ALIVE);
    // The flag marks a reward that was granted, so a skipped or failed video must leave it unset.
    EXPECT_FALSE(menu().RewardVideoShowed);
    EXPECT_NE(prefs().getString("LASTSCORE"), "");
    // The finish happened at the frame the result arrived; its ad follows a second of game time later.
    EXPECT_EQ(network().showsStarted(), 2);
}

TEST_P(VideoEndsTheBattleTest, TheEndOfBattleAdWaitsItsSecond) {
    network().outcome = GetParam().outcome;
    loseARun();
    pressVideo();
    // Wait for the result, then count the second.
    while (menu().TOBATTLE) frames(1);
    // After 0.9 s only the video itself has been started. Another 0.2 s makes 1.1 s, and the
    // end-of-battle ad is the second show.
    seconds(0.9f);
    EXPECT_EQ(network().showsStarted(), 1);
    seconds(0.2f);
    EXPECT_EQ(network().showsStarted(), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, VideoEndsTheBattleTest,
                         ::testing::Values(EndCase{"Skipped", Outcome::Skip}, EndCase{"Failed", Outcome::Fail}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(AdsTest, TheNextBattleOffersTheVideoAgain) {
    network().outcome = Outcome::Finish;
    loseARun();
    pressVideo();
    seconds(network().videoSeconds + 0.2f);
    ASSERT_TRUE(battle().ALIVE);
    // Second loss in the same battle, because the finished video left TOBATTLE set. The offer has
    // been used up by now.
    loseARun();
    EXPECT_FALSE(videoOffered());
    press("Canvas/SafeArea/Panels/ScorePanel(Clone)/CloseButton");
    // Leaves room for the second before the end-of-battle ad, for the ad itself and for a second
    // to spare, so that the next battle starts with no ad on screen.
    seconds(network().interstitialSeconds + 2);
    menu().PLAY();
    loseARun();
    EXPECT_TRUE(videoOffered());
}

TEST_F(AdsTest, TheAdScreenCoversTheGameWhileAnAdShows) {
    game::AdScreen& screen = *find("AdNetwork")->getComponent<game::AdScreen>();
    loseARun();
    pressVideo();
    EXPECT_TRUE(screen.isOpen());
    EXPECT_NE(find("Canvas/AdNetwork/RewardedVideo/Curtain"), nullptr);
    // The skip button appears only after this delay, so looking for it earlier would find nothing.
    seconds(network().skipAfterSeconds + 0.1f);
    ASSERT_NE(find("Canvas/AdNetwork/RewardedVideo/SkipButton"), nullptr);
    press("Canvas/AdNetwork/RewardedVideo/SkipButton");
    frames(2);
    EXPECT_FALSE(screen.isOpen());
    EXPECT_FALSE(menu().TOBATTLE) << "a skipped video finishes the battle";
}

TEST_F(AdsTest, AVideoResultAfterTheBattleEndedRevivesNothing) {
    // The result is a full success on purpose: only the battle having ended may keep the player
    // from being revived.
    network().outcome = Outcome::Finish;
    loseARun();
    pressVideo();
    battle().GameFinish();  // the battle ends while the video still plays
    seconds(network().videoSeconds + 0.2f);
    EXPECT_FALSE(battle().ALIVE);
    EXPECT_FALSE(menu().TOBATTLE);
    EXPECT_FALSE(menu().RewardVideoShowed);
}

}  // namespace

namespace {

// Wraps the check so that its end can be seen from outside. Both arguments are references held
// across the wait, so the test keeps them alive until the routine is done.
engine::Routine awaitBanner(game::AdsManager& ads, bool& ended) {
    co_await ads.ShowBannerWhenReady();
    ended = true;
}

TEST_F(AdsTest, TheBannerCheckEndsAtTheFirstCheckThatFindsItReadyAndShowsNothing) {
    auto* ads = menu().gameObject().getComponent<game::AdsManager>();
    network().setReadiness(adnet::Readiness::Unready);
    bool ended = false;
    ads->startRoutine(awaitBanner(*ads, ended));
    // Long enough for several checks to find the network unready. The routine must go on waiting
    // and not give up.
    seconds(3);
    EXPECT_FALSE(ended);
    network().setReadiness(adnet::Readiness::Ready);
    // The next check has to fall within this time, so the wait between two checks may not be
    // longer than about half a second.
    seconds(0.55f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(network().showsStarted(), 0);
}

}  // namespace
