// The battle manager: creation, orientation handling, the settling routine, loss, continue and finish.
#include "game/core/battle_manager.hpp"

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/float_to_time.hpp"
#include "game/core/player_health.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

using engine::DeviceOrientation;
using engine::Vec3;

// The tests start in the menu of a freshly built scene. Ads are replaced by a counter, so a test
// can tell how many were asked for and when.
class BattleManagerTest : public testing_support::BattleSceneTest {
protected:
    void SetUp() override {
        // Installed before the scene is built, so a request made while building would be counted
        // too. The hook captures the fixture itself and is valid no longer than the fixture lives.
        game::battleHooks().showAds = [this](game::BattleManager&) { ++ads; };
        buildAndSettle();
    }
    // These accessors look objects up by scene path and dereference the result at once, so the
    // paths and components named here must match the scene the base fixture builds.
    engine::Camera& camera() { return *find("CameraHolder/Main Camera")->getComponent<engine::Camera>(); }
    engine::CanvasScaler& scaler() { return *find("Canvas")->getComponent<engine::CanvasScaler>(); }
    game::PlayerHealth& health() { return *find("Player")->getComponent<game::PlayerHealth>(); }
    std::string timerText() { return battle().timerText->text; }
    // An enemy stand-in under spawn point i.
    engine::GameObject* enemy(int i) {
        // Parented to the spawn point because the continue and finish tests expect enemies there
        // to be cleared. The index must name an existing child.
        return world.createObject("Skeleton", find("SpawnParent")->transform().child(i));
    }
    // Takes exactly the health that is left, so it is lethal at any level, and goes through the
    // normal hit so that the whole loss path runs. It needs ALIVE to be true, since other hits are
    // ignored.
    void killPlayer() { health().DamagePlayer(health().CurrentHealth); }
    int ads = 0;
};

TEST_F(BattleManagerTest, CreationFindsThePlayerAndTheStartRotations) {
    EXPECT_EQ(game::BattleManager::Instance, &battle());
    EXPECT_EQ(battle().PlayerHealthOnStart, 100);
    Vec3 rig = battle().startCameraRotation, gun = battle().bulletManagerRotation;
    EXPECT_NEAR(rig.x, 359, 1e-3f);
    EXPECT_NEAR(rig.y, 180, 1e-3f);
    // (180, 0, 0) reads back as (0, 180, 180).
    EXPECT_NEAR(gun.x, 0, 1e-3f);
    // A half turn about y together with one about z equals a half turn about x, so both triples
    // describe the same rotation.
    EXPECT_NEAR(gun.y, 180, 1e-3f);
    EXPECT_NEAR(gun.z, 180, 1e-3f);
    EXPECT_TRUE(battle().ALIVE) << "alive from construction until the first loss";
    EXPECT_FALSE(battle().CameraIsBattlePoint);
}

// One row of the table: the first two fields are what the test sets, the other four are what the
// scene must show one frame later.
struct OrientationCase {
    DeviceOrientation orientation;
    bool cameraMoved;  // the king has sent the camera to battle
    bool landscape;
    // Expected field of view: 33 needs both landscape and a moved camera, otherwise it is 54.
    float fov;
    engine::Vec2 reference;
    float match;
};

class OrientationTest : public BattleManagerTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(OrientationTest, AdaptsFlagFieldOfViewAndCanvas) {
    const OrientationCase& c = GetParam();
    menu().CameraStartMoveForBattle = c.cameraMoved;
    input.state.orientation = c.orientation;
    // A single frame must be enough for the flag, the camera and the canvas, so no part may lag
    // behind the others.
    frames(1);
    EXPECT_EQ(battle().deviceOrientationLandscape, c.landscape);
    EXPECT_FLOAT_EQ(camera().fieldOfView, c.fov);
    EXPECT_FLOAT_EQ(scaler().referenceResolution.x, c.reference.x);
    EXPECT_FLOAT_EQ(scaler().referenceResolution.y, c.reference.y);
    EXPECT_FLOAT_EQ(scaler().matchWidthOrHeight, c.match) << "the menu's match follows in the same frame";
}

// The LandscapeLeft row with an unmoved camera separates two rules: the canvas already goes to
// 3840 wide with match 0.8, while the field of view stays at 54 until the camera has been sent to
// battle.
INSTANTIATE_TEST_SUITE_P(
    Orientations, OrientationTest,
    ::testing::Values(OrientationCase{DeviceOrientation::Portrait, false, false, 54, {1920, 1080}, 0.5f},
                      OrientationCase{DeviceOrientation::Portrait, true, false, 54, {1920, 1080}, 0.5f},
                      OrientationCase{DeviceOrientation::PortraitUpsideDown, true, false, 54, {1920, 1080}, 0.5f},
                      OrientationCase{DeviceOrientation::LandscapeLeft, false, true, 54, {3840, 1080}, 0.8f},
                      OrientationCase{DeviceOrientation::LandscapeLeft, true, true, 33, {3840, 1080}, 0.8f},
                      OrientationCase{DeviceOrientation::LandscapeRight, true, true, 33, {3840, 1080}, 0.8f}));

// Starts from landscape with a moved camera, where each checked value differs from its portrait
// value, so a fall back to portrait would show.
TEST_F(BattleManagerTest, UnknownFaceUpAndFaceDownKeepTheLastLayout) {
    menu().CameraStartMoveForBattle = true;
    input.state.orientation = DeviceOrientation::LandscapeLeft;
    frames(1);
    // Landscape is not set again between the values, so the layout has to survive all three in a
    // row.
    for (DeviceOrientation o : {DeviceOrientation::Unknown, DeviceOrientation::FaceUp, DeviceOrientation::FaceDown}) {
        input.state.orientation = o;
        frames(1);
        EXPECT_TRUE(battle().deviceOrientationLandscape) << engine::orientationName(o);
        EXPECT_FLOAT_EQ(camera().fieldOfView, 33) << engine::orientationName(o);
        EXPECT_FLOAT_EQ(scaler().referenceResolution.x, 3840) << engine::orientationName(o);
        EXPECT_FLOAT_EQ(scaler().matchWidthOrHeight, 0.8f) << engine::orientationName(o);
    }
}

TEST_F(BattleManagerTest, LandscapeHoldsTheRigAtItsStartRotationPortraitLeavesIt) {
    engine::Transform& rig = find("CameraHolder")->transform();
    // Differs from the start rotation (359, 180) in both checked angles, so either a reset or its
    // absence can be seen.
    rig.setEulerAngles({350, 200, 0});
    frames(1);
    EXPECT_NEAR(rig.eulerAngles().y, 200, 1e-3f) << "portrait: the battle manager leaves the rig alone";
    // The rig is still turned away from its start, so this one frame has to bring it back.
    input.state.orientation = DeviceOrientation::LandscapeRight;
    frames(1);
    EXPECT_NEAR(rig.eulerAngles().x, 359, 1e-3f);
    EXPECT_NEAR(rig.eulerAngles().y, 180, 1e-3f);
}

TEST_F(BattleManagerTest, ControlsToggleSwitchesOnlyTheObjectOfTheMode) {
    engine::GameObject* joystick = menu().JoystickControl.get();
    engine::GameObject* landscapeJoystick = menu().JoystickControlLANDSPACE.get();
    // Switched off by hand so that the frame in swipe mode would reveal the manager turning it on.
    joystick->setActive(false);
    frames(1);
    EXPECT_FALSE(landscapeJoystick->activeSelf()) << "swipe mode turns the landscape joystick off";
    EXPECT_FALSE(joystick->activeSelf()) << "and leaves the joystick alone";
    // Without swiping the roles change: the manager turns the joystick on and leaves the landscape
    // one as it finds it. That one is switched on by hand first, so staying on shows it was not
    // touched.
    menu().SwipeActive = false;
    landscapeJoystick->setActive(true);
    frames(1);
    EXPECT_TRUE(joystick->activeSelf());
    EXPECT_TRUE(landscapeJoystick->activeSelf());
}

// The two checks lie at 7.95 and 8.05 seconds, about three frames on either side of the
// eight-second wait.
TEST_F(BattleManagerTest, CameraCountsAsSettledEightSecondsAfterTheStart) {
    menu().PLAY();
    seconds(7.95f);
    EXPECT_FALSE(battle().CameraIsBattlePoint);
    seconds(0.1f);
    EXPECT_TRUE(battle().CameraIsBattlePoint);
}

TEST_F(BattleManagerTest, ASecondStartWhileSettlingRestartsTheWait) {
    menu().PLAY();
    // An unstopped first wait would end at 8 seconds. The next check comes at 9 seconds, just 4
    // after the restart, and the last wait takes it to 8.1 after the restart.
    seconds(5);
    battle().GameStart();
    seconds(4);
    EXPECT_FALSE(battle().CameraIsBattlePoint) << "the first routine was stopped";
    seconds(4.1f);
    EXPECT_TRUE(battle().CameraIsBattlePoint);
    // By now the flag is up, so this start shows that it is lowered directly, without a frame
    // passing.
    battle().GameStart();
    EXPECT_FALSE(battle().CameraIsBattlePoint) << "each later start lowers the flag at once";
}

TEST_F(BattleManagerTest, TimerRunsInBattleHoldsWhilePausedAndKeepsRealPaceInSlowTime) {
    seconds(1);
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 0) << "no timer in the menu";
    menu().PLAY();
    // A frame is 1/60 second here, so 75 frames make 1.25 seconds.
    frames(75);
    EXPECT_NEAR(battle().survivalSeconds(), 1.25f, 1e-4f);
    EXPECT_EQ(timerText(), game::floatToTime(battle().survivalSeconds(), "0:00.000"));
    // Compares just the first six characters: the format truncates, so a sum a hair below 1.25
    // would print 1.249 instead of 1.250.
    EXPECT_EQ(timerText().substr(0, 6), "0:01.2");
    world.timeState().timeScale = 0;
    frames(60);
    EXPECT_NEAR(battle().survivalSeconds(), 1.25f, 1e-4f);
    // Slow time: scale 1/r, the timer multiplies by r.
    battle().slowTimeRateSkill = 4;
    // The 60 frames last one real second: 60 × 1/60 × 0.25 of game time, times the rate 4, adds 1
    // to the 1.25 already counted.
    world.timeState().timeScale = 0.25f;
    frames(60);
    EXPECT_NEAR(battle().survivalSeconds(), 2.25f, 1e-3f);
}

TEST_F(BattleManagerTest, TheHoursMinutesSecondsDisplayCountsPlainTimeAndRollsOverAtAMinute) {
    // In the menu the per-frame timer stands, so only the alternative display moves the time here.
    battle().slowTimeRateSkill = 4;
    // Each tick advances a quarter second and then calls the display by hand. Quarters add up
    // exactly in a float, so the minute is hit precisely.
    auto tick = [this](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1, 0.25f);
            battle().UpdateTimerUI();
        }
    };
    // 6 × 0.25 gives 1.5, shown as a whole 1s. If the rate of 4 were applied, it would be 6.
    tick(6);
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 1.5f) << "frame time without the slow-time factor";
    EXPECT_EQ(timerText(), "0h:0m:1s");
    // With the first 6 this makes 240 ticks, or 60 seconds. That call still prints 60s, then sets
    // the seconds back to zero, and the new minute first appears in the next text.
    tick(234);
    EXPECT_EQ(timerText(), "0h:0m:60s") << "the text is written before the rollover";
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 0);
    tick(1);
    EXPECT_EQ(timerText(), "0h:1m:0s");
}

TEST_F(BattleManagerTest, LossRecordsKeepsTheTimeAndOpensTheScorePanel) {
    menu().PLAY();
    seconds(3);
    // Puts the game into slow time by hand, with scale and rate as reciprocals, so the loss has to
    // undo the flag, the rate and the time scale.
    battle().slowTimeSkillActive = true;
    battle().slowTimeRateSkill = 3;
    world.timeState().timeScale = 1.0f / 3;
    // No frame follows before the checks, so the loss must do all of this within the lethal hit
    // itself.
    killPlayer();
    EXPECT_FALSE(battle().ALIVE);
    EXPECT_TRUE(menu().TOBATTLE) << "the battle interface stays";
    EXPECT_FALSE(battle().slowTimeSkillActive);
    EXPECT_FLOAT_EQ(battle().slowTimeRateSkill, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // A first run is also the best one, so both records hold the text still on display.
    EXPECT_EQ(prefs().getString("LASTSCORE"), timerText());
    EXPECT_EQ(prefs().getString("HIGHSCORE"), timerText());
    EXPECT_NE(panel("ScorePanel"), nullptr);
    float atLoss = battle().survivalSeconds();
    // The time scale is back at 1, so it is the loss that holds the timer here and not a pause.
    seconds(2);
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), atLoss) << "the timer stands while the player is dead";
}

TEST_F(BattleManagerTest, ContinueAfterAVideoClearsEnemiesAndGoesOnFromTheLoss) {
    menu().PLAY();
    seconds(2);
    // Handles turn false once their object is gone, so they can be tested after the clearing,
    // where a plain pointer would dangle. Two different spawn points show that more than one is
    // cleared.
    engine::Handle<engine::GameObject> a = enemy(0), b = enemy(2);
    killPlayer();
    float atLoss = battle().survivalSeconds();
    battle().RewardVideoForGameContinues(false);
    // Gives the destroyed enemies the frame they need to disappear. The timer moves on by that
    // frame, about 0.017 seconds, hence the narrow window above the time of the loss.
    frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(panel("ScorePanel"), nullptr);
    EXPECT_TRUE(battle().ALIVE);
    EXPECT_EQ(health().CurrentHealth, 100);
    EXPECT_GT(battle().survivalSeconds(), atLoss);
    EXPECT_LT(battle().survivalSeconds(), atLoss + 0.05f);
}

TEST_F(BattleManagerTest, FinishFromTheLostStateEndsTheBattle) {
    menu().PLAY();
    seconds(4);
    // Taken before the finish, because currentKing() returns the replacement afterwards.
    engine::Handle<engine::GameObject> walkingKing = menu().currentKing();
    engine::Handle<engine::GameObject> e = enemy(1);
    killPlayer();
    const std::string last = prefs().getString("LASTSCORE");
    // The score has to be recorded before the timer is cleared; the other way round, the last
    // score would become zero.
    battle().GameFinish();
    EXPECT_EQ(prefs().getString("LASTSCORE"), last) << "recorded again with the same time";
    EXPECT_EQ(timerText(), " ");
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 0);
    EXPECT_FALSE(battle().ALIVE);
    EXPECT_FALSE(menu().TOBATTLE);
    EXPECT_NE(panel("ScorePanel"), nullptr) << "the finish leaves its score panel open";
    frames(1);
    EXPECT_FALSE(e);
    EXPECT_FALSE(walkingKing) << "EXIT put an idle king in his place";
    EXPECT_TRUE(find("Canvas/SafeArea/MenuCanvas"));
    // With the frame above this is about 0.97 seconds after the finish, and the next step goes to
    // about 1.07, so the ad must fall between them.
    seconds(0.95f);
    EXPECT_EQ(ads, 0);
    seconds(0.1f);
    EXPECT_EQ(ads, 1) << "the end-of-game ad comes one second later";
}

// Regression: closing the score panel after a failed or skipped video finished a second time and
// overwrote the real last score with "0:00.000", replaced the king and scheduled a second ad.
TEST_F(BattleManagerTest, FinishWithNoBattleRunningChangesNothing) {
    menu().PLAY();
    seconds(5);
    killPlayer();
    battle().GameFinish();
    frames(1);
    // Read after the first finish, so it is the real score that the second one must leave alone.
    const std::string last = prefs().getString("LASTSCORE");
    engine::Handle<engine::GameObject> king = menu().currentKing();
    battle().GameFinish();
    frames(1);
    EXPECT_EQ(prefs().getString("LASTSCORE"), last);
    EXPECT_NE(last, "0:00.000");
    EXPECT_TRUE(king) << "no king re-created";
    EXPECT_EQ(menu().currentKing(), king.get());
    // Longer than the one-second ad delay, so a second ad scheduled by the second finish would
    // have been counted by now.
    seconds(2);
    EXPECT_EQ(ads, 1) << "one ad for one battle";
}

TEST_F(BattleManagerTest, FinishInTheMenuBeforeAnyBattleRecordsNothing) {
    battle().GameFinish();
    // Looks for the key itself, which tells a score never written from one stored as text.
    EXPECT_FALSE(prefs().find("LASTSCORE").has_value());
    EXPECT_EQ(panel("ScorePanel"), nullptr);
}

TEST_F(BattleManagerTest, OptionsPauseTheGame) {
    menu().PLAY();
    battle().UIOptionsOpen();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    // Longer than the eight-second settling wait, so the flag would be up if that wait ran on real
    // time.
    seconds(10);
    EXPECT_FLOAT_EQ(battle().survivalSeconds(), 0);
    EXPECT_FALSE(battle().CameraIsBattlePoint) << "the settling wait is game time too";
}

TEST_F(BattleManagerTest, PunchEffectGrowsFiveStepsAndEndsAtTheStartScale) {
    engine::GameObject* button = &battle().SkillButton->gameObject();
    // The routine runs up to its first wait as soon as it is started, so 1.1 is visible before any
    // frame. Four more frames of 0.1 reach the peak of 1.5.
    battle().startRoutine(battle().UIEffect(button));
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.1f) << "the first step comes at the start";
    frames(4);
    EXPECT_NEAR(button->transform().localScale().x, 1.5f, 1e-5f);
    world.timeState().timeScale = 0;
    // More frames than the effect has steps left, so a routine that ignored the pause would have
    // finished.
    frames(20);
    EXPECT_NEAR(button->transform().localScale().x, 1.5f, 1e-5f) << "a paused game holds the effect";
    world.timeState().timeScale = 1;
    frames(5);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-6f);
    // Extra frames after the end show that the scale does not go on shrinking below its start.
    frames(5);
    EXPECT_NEAR(button->transform().localScale().y, 1.0f, 1e-6f);
}

TEST_F(BattleManagerTest, TwoOverlappingPunchesAddUpAndCancelOut) {
    engine::GameObject* button = &battle().BulletButton->gameObject();
    battle().startRoutine(battle().UIEffect(button));
    frames(2);
    battle().startRoutine(battle().UIEffect(button));
    // The first effect stands at 1.3 after its start and two frames, and the second adds its own
    // 0.1. This works because the steps are relative; setting absolute scales would make the two
    // overwrite each other.
    EXPECT_NEAR(button->transform().localScale().x, 1.4f, 1e-5f);
    // Enough frames for both to finish. Each takes off what it added, so the button is back at 1.
    frames(15);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-5f);
}

struct SoundCase {
    const char* setting;  // nullptr: never written
    bool enabledAfter;
};

class SoundCheckTest : public BattleManagerTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundCheckTest, SilencesOnlyWhenSoundIsExactlyOff) {
    // A null setting leaves the key unwritten, which covers a player who has never touched the
    // option.
    if (GetParam().setting) prefs().setString("SoundSetting", GetParam().setting);
    engine::GameObject* effect = world.createObject("Explosion");
    auto* source = effect->addComponent<engine::AudioSource>();
    battle().SoundCheck(effect);
    EXPECT_EQ(source->enabled(), GetParam().enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Settings, SoundCheckTest,
                         ::testing::Values(SoundCase{nullptr, true}, SoundCase{"", true}, SoundCase{"0", false},
                                           SoundCase{"1", true}));

TEST_F(BattleManagerTest, SoundCheckOnAnObjectWithoutSourceDoesNothing) {
    // Sound is off, the case in which the check would want to switch a source off. It must cope
    // with finding none, and with a null object, and must not add one.
    prefs().setString("SoundSetting", "0");
    engine::GameObject* effect = world.createObject("Spark");
    battle().SoundCheck(effect);
    battle().SoundCheck(nullptr);
    EXPECT_TRUE(effect->components().empty());
}

}  // namespace
