// The menu manager: first and later starts, the menu/battle switch, panels, aiming mode and restart.
#include "game/menu/menu_manager.hpp"

#include <memory>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/time/time.hpp"
#include "game/core/player_health.hpp"
#include "game/menu/king_controller.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

class MenuManagerTest : public testing_support::BattleSceneTest {
protected:
    // The extension is registered under a name outside the scene, so it would outlive the test and
    // add its panels to scenes built later. Tests that never added it pass through here as well.
    ~MenuManagerTest() override { game::removeBattleSceneExtension(kStandInExtension); }

    // Empty stand-ins for the panels later parts provide, so that their opening can be seen.
    void addStandInPanels() {
        // The function gets its references from the scene being built, so addStandInPanels has to
        // be called before buildAndSettle.
        game::addBattleSceneExtension(kStandInExtension, [](game::BattleSceneRefs& refs) {
            auto add = [&](const char* name, game::UIPrefabNames kind) {
                auto t = std::make_shared<engine::Template>();
                t->name = name;
                // Builds nothing inside the panel. The tests only ask whether an object of that
                // name was opened.
                t->build = [](engine::GameObject&) {};
                refs.menuManager->UIPrefab.push_back({name, kind, t});
            };
            add("ChooseControllerPanel", game::UIPrefabNames::ChooseController);
            add("AboutUsPanel", game::UIPrefabNames::AboutUs);
        });
    }
    std::string kingState() {
        return menu().currentKing()->getComponent<engine::Animator>()->currentState();
    }
    static constexpr const char* kStandInExtension = "test.standInPanels";
    // Counts the calls of the ad hook, which GameResetRecordsTheRunAndStartsAFreshOne installs.
    int ads = 0;
};

TEST_F(MenuManagerTest, FirstStartWritesTheFirstStartSettingsAndShowsTheMenu) {
    addStandInPanels();
    buildAndSettle();
    EXPECT_EQ(prefs().getString("FIRSTTIME"), "1");
    // The value 3 stands for no choice made yet: 0 selects swipe and 1 the joystick, while 3 makes
    // the manager open the controller panel.
    EXPECT_EQ(prefs().getInt("SettingController"), 3);
    EXPECT_EQ(prefs().getInt("SettingQuality"), 2);
    EXPECT_EQ(prefs().getString("MusicSetting"), "1");
    EXPECT_EQ(prefs().getString("SoundSetting"), "1");
    EXPECT_FALSE(menu().FirstTime) << "cleared once the settings are written";
    EXPECT_EQ(world.services().qualityLevel(), 2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 300);
    EXPECT_NE(panel("ChooseControllerPanel"), nullptr);
    EXPECT_TRUE(menu().MenuCanvas->activeInHierarchy());
    EXPECT_FALSE(menu().BattleCanvas->activeSelf());
    EXPECT_EQ(kingState(), "Idle");
    // The rig already stands at the portrait menu place after settling, with no glide to wait for.
    engine::Vec3 rig = battle().CameraHolder->transform().position();
    EXPECT_NEAR(rig.y, 5.72f, 1e-3f);
    EXPECT_NEAR(rig.z, -13.67f, 1e-3f);
}

TEST_F(MenuManagerTest, LaterStartKeepsTheStoredSettings) {
    addStandInPanels();
    // The settings are written before the scene is built because the manager reads them as it
    // starts.
    prefs().setString("FIRSTTIME", "1");
    prefs().setInt("SettingController", 1);
    prefs().setInt("SettingQuality", 5);
    prefs().setString("MusicSetting", "0");
    buildAndSettle();
    EXPECT_EQ(prefs().getString("MusicSetting"), "0");
    // A missing setting stays missing on a later start. The defaults are written only while
    // FIRSTTIME has not been stored.
    EXPECT_FALSE(prefs().find("SoundSetting").has_value());
    EXPECT_EQ(world.services().qualityLevel(), 5);
    EXPECT_EQ(panel("ChooseControllerPanel"), nullptr) << "a controller was chosen";
}

TEST_F(MenuManagerTest, LaterStartWithoutAChoiceAsksAgainAndPlayStaysOnSwipe) {
    addStandInPanels();
    prefs().setString("FIRSTTIME", "1");
    // The stored 3 means that the panel was shown once but nothing was chosen, so it has to come
    // up again.
    prefs().setInt("SettingController", 3);
    buildAndSettle();
    EXPECT_NE(panel("ChooseControllerPanel"), nullptr);
    menu().PLAY();
    frames(1);
    EXPECT_TRUE(menu().SwipeActive);
    EXPECT_TRUE(menu().SwipeControl->activeInHierarchy()) << "the battle runs in swipe-and-tap mode";
    EXPECT_FALSE(menu().JoystickControl->activeSelf());
    // PLAY copies the 3 into the working setting although it selects no mode, so swipe stays on as
    // the fallback.
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 3) << "the working copy is written whatever the value";
}

TEST_F(MenuManagerTest, PlayStartsTheBattle) {
    buildAndSettle();
    // Opens the score panel so that PLAY has something to close. The check comes a frame later,
    // when the closed panel is gone.
    menu().UICreatePrefabs(3);
    menu().PLAY();
    frames(1);
    EXPECT_TRUE(menu().TOBATTLE);
    EXPECT_EQ(panel("ScorePanel"), nullptr) << "open panels close";
    EXPECT_TRUE(menu().BattleCanvas->activeInHierarchy());
    EXPECT_FALSE(menu().MenuCanvas->activeSelf());
    EXPECT_EQ(kingState(), "Entrance");
    EXPECT_TRUE(battle().ALIVE);
}

TEST_F(MenuManagerTest, JoystickModeShowsItsControlsAndTheAimTarget) {
    engine::GameObject* aim = nullptr;
    // The hook is installed before the build but reads the variable at each call. It returns null
    // until the target has been found below, and the object itself from then on.
    game::battleHooks().bulletTarget = [&aim](game::BattleManager&) { return aim; };
    prefs().setString("FIRSTTIME", "1");
    prefs().setInt("SettingController", 1);
    buildAndSettle();
    engine::Transform* target = battle().bulletManager->transform().find("AimTarget");
    ASSERT_NE(target, nullptr);
    aim = &target->gameObject();
    menu().PLAY();
    // No frame runs between PLAY and these checks, so the mode and its controls must switch within
    // the call.
    EXPECT_FALSE(menu().SwipeActive);
    EXPECT_TRUE(menu().JoystickControl->activeSelf());
    EXPECT_FALSE(menu().SwipeControl->activeSelf());
    EXPECT_TRUE(aim->activeSelf());
    menu().SetController(0);
    EXPECT_FALSE(aim->activeSelf());
    EXPECT_TRUE(menu().SwipeControl->activeSelf());
    // 7 names no mode. The swipe mode chosen just before has to stay, and only the stored working
    // copy takes the new number.
    menu().SetController(7);
    EXPECT_TRUE(menu().SwipeActive) << "other values change only the working copy";
    EXPECT_EQ(prefs().getInt("SettingTEMPORARYController"), 7);
}

TEST_F(MenuManagerTest, PanelsReplaceEachOtherAndTheDancersShowOnlyWithTheAboutPanel) {
    addStandInPanels();
    prefs().setString("FIRSTTIME", "1");
    buildAndSettle();
    engine::GameObject* dancers = menu().DancePivotParent.get();
    menu().UICreatePrefabs(2);
    // The dancers switch within the call, while the panels are looked up a frame later, once the
    // old one has been removed.
    EXPECT_TRUE(dancers->activeSelf());
    frames(1);
    EXPECT_NE(panel("AboutUsPanel"), nullptr);
    menu().UICreatePrefabs(3);
    EXPECT_FALSE(dancers->activeSelf());
    frames(1);
    EXPECT_NE(panel("ScorePanel"), nullptr);
    EXPECT_EQ(panel("AboutUsPanel"), nullptr);
    // Kind 0 is None. The open panel is closed first and then no entry matches, so the panel
    // parent ends up empty.
    menu().UICreatePrefabs(0);
    frames(1);
    EXPECT_EQ(find("Canvas/SafeArea/Panels")->transform().childCount(), 0) << "no entry carries None";
    menu().UICreatePrefabs(2);
    // Closing the panels without opening another must hide the dancers too, not only a change to a
    // different panel.
    menu().UIDestroyPrefabTransform();
    EXPECT_FALSE(dancers->activeSelf());
}

TEST_F(MenuManagerTest, GameResetRecordsTheRunAndStartsAFreshOne) {
    game::battleHooks().showAds = [this](game::BattleManager&) { ++ads; };
    buildAndSettle();
    menu().PLAY();
    seconds(3.5f);
    // A handle becomes empty when its object is destroyed, so it can be tested later where a plain
    // pointer would dangle.
    engine::Handle<engine::GameObject> firstKing = menu().currentKing();
    menu().GAMERESET();
    // 3.5 s of play are recorded as 0:03. Only the first four characters are compared, because
    // what follows depends on finer time steps.
    EXPECT_EQ(prefs().getString("LASTSCORE").substr(0, 4), "0:03");
    EXPECT_TRUE(menu().TOBATTLE);
    // Checked before another frame runs, since the new run's timer would already have moved.
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 0);
    frames(1);
    EXPECT_EQ(panel("ScorePanel"), nullptr) << "PLAY closed the finish's score panel";
    EXPECT_FALSE(firstKing);
    EXPECT_EQ(kingState(), "Entrance");
    // With the frame above this is just past one second after the finish, when its ad is due. The
    // new battle that started meanwhile must neither cancel nor double it.
    seconds(1.05f);
    EXPECT_EQ(ads, 1);
}

TEST_F(MenuManagerTest, ExitReplacesEvenAWalkingKing) {
    buildAndSettle();
    menu().PLAY();
    seconds(2);
    engine::Handle<engine::GameObject> walking = menu().currentKing();
    ASSERT_TRUE(walking->getComponent<game::KingController>()->walking());
    // EXIT has to take back all that the entrance set going: the walking king, the camera move,
    // the spawning and the battle flag.
    menu().EXIT();
    frames(1);
    EXPECT_FALSE(walking);
    EXPECT_EQ(kingState(), "Idle");
    EXPECT_FALSE(menu().CameraStartMoveForBattle);
    EXPECT_FALSE(menu().SpawnEnemyForBattle);
    EXPECT_FALSE(menu().TOBATTLE);
}

TEST_F(MenuManagerTest, TheEnteringKingIsRemovedThirteenSecondsLater) {
    buildAndSettle();
    menu().PLAY();
    // Taken after PLAY so that only lines written during the wait are compared.
    uint64_t cursor = engine::log::endCursor();
    engine::Handle<engine::GameObject> king = menu().currentKing();
    // 12.9 s falls just before the removal, and 0.2 s more makes 13.1 s, just after it. The king
    // has to live through the first wait and be gone after the second.
    seconds(12.9f);
    EXPECT_TRUE(king);
    seconds(0.2f);
    EXPECT_FALSE(king);
    EXPECT_TRUE(engine::log::linesSince(cursor).empty());
    EXPECT_EQ(find("KingStartTransform")->transform().childCount(), 0) << "the battle goes on without a king";
}

// The removal set up by PLAY is still pending when the battle ends early. It comes due after 3 +
// 10.1 = 13.1 s, finds another king in place and must leave him alone.
TEST_F(MenuManagerTest, ARemovalThatFindsItsKingReplacedOnlyLogs) {
    buildAndSettle();
    menu().PLAY();
    seconds(3);
    battle().GameFinish();
    // Lets the replacement settle, so that the handle below holds the idle king and not the one
    // who entered.
    frames(1);
    engine::Handle<engine::GameObject> idle = menu().currentKing();
    uint64_t cursor = engine::log::endCursor();
    seconds(10.1f);
    EXPECT_EQ(engine::log::linesSince(cursor), std::vector<std::string>{"[info] DestroyKingErr"});
    EXPECT_TRUE(idle) << "the idle king stays";
}

TEST_F(MenuManagerTest, StorePageAndRewardVideoGoToTheirServices) {
    std::string opened;
    // Takes the place of opening a page: the address is kept for the check and true reports it as
    // handled.
    world.services().setUrlHandler([&](const std::string& url) {
        opened = url;
        return true;
    });
    game::MenuManager* asked = nullptr;
    game::battleHooks().showAdReward = [&](game::MenuManager& m) { asked = &m; };
    buildAndSettle();
    press("Canvas/SafeArea/MenuCanvas/StoreButton");
    EXPECT_EQ(opened, menu().PlayStoreURL);
    menu().ShowRewardVideo();
    // Compares addresses, so the hook must receive the scene's own manager.
    EXPECT_EQ(asked, &menu());
}

TEST_F(MenuManagerTest, MenuButtonsOpenTheirPanels) {
    buildAndSettle();
    press("Canvas/SafeArea/MenuCanvas/ScoreButton");
    EXPECT_NE(panel("ScorePanel"), nullptr);
    // Pressed while the score panel is still open, which must not keep the battle from starting.
    press("Canvas/SafeArea/MenuCanvas/PlayButton");
    EXPECT_TRUE(menu().TOBATTLE);
}

}  // namespace
