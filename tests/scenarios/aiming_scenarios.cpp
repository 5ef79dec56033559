// The aiming controls in the real game through its automation script: swipe steps in portrait only,
// the tap after a swipe, the joystick's drag, limits, fire while held, the controller switch, and the
// desktop extras.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;

// The intro (3 s), Play, and the 8 s until the camera counts as settled at the battle point.
const std::string kToBattle = "wait 3.1\nclick PlayButton\nwait 8.5\n";
// The angles the swipe control is turning the view towards. They can be checked right after a
// swipe, while the camera holder's own angles are checked only after a wait.
const std::string kSwipe = "Canvas/SafeArea/BattleCanvas/SwipeControl:SwipeEffect.target";

// One run of the game: a script whose expect lines hold the checks, and extra command-line flags.
// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Scenario {
    const char* name;
    std::string script;
    std::vector<std::string> flags;
};
// Keeps failure output to the scenario's name; the whole script would otherwise be printed with
// it.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Adds nothing to the base class; it gives the table below its own suite and parameter type.
class AimingScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(AimingScenario, EveryExpectHolds) {
    // The fixed seed comes first and the scenario's own flags follow it, so every row plays from
    // the same seed.
    std::vector<std::string> flags = {"--seed", "3"};
    flags.insert(flags.end(), GetParam().flags.begin(), GetParam().flags.end());
    auto r = runGame(GetParam().script, flags);
    // The checks are made inside the game, so the exit code carries the result here; both output
    // streams are printed to show what went wrong.
    EXPECT_EQ(r.exitCode, 0) << r.err << "\n" << r.out;
}

// Worked numbers: the 200-pixel swipe takes the target from 180 to 170, and 20 m at 10 degrees
// gives about 3.5 m sideways, hence the range 3.2 to 3.6. In the joystick drag, 1080 pixels stand
// for 180 degrees, so 460 pixels would be 76.7. The joystick's own angle reads above 76 while the
// gun stops at 210, which is 30 degrees from its start at 180.
INSTANTIATE_TEST_SUITE_P(
    Table, AimingScenario,
    ::testing::Values(
        Scenario{"PortraitSwipeTurnsTheViewAndTheNextTapHitsWhereItPoints",
                 kToBattle +
                     "expect JoystickController.shown == false\n"
                     "tap 540 960\n"
                     "expect BulletManager.hitPoint.x == 0\n"
                     "expect BulletManager.hitPoint.z < -39.5\n"
                     "wait 0.3\n"
                     "swipe 540 960 740 960 0.1\n"
                     "expect " + kSwipe + " == [359, 170, 0]\n"
                     "wait 3\n"
                     "expect CameraHolder:eulerAngles == [359, 170, 0]\n"
                     // The centre ray now meets the ground 20 m ahead, turned 10 degrees toward +X.
                     "tap 540 960\n"
                     "expect BulletManager.hitPoint.x > 3.2\n"
                     "expect BulletManager.hitPoint.x < 3.6\n",
                 {}},
        Scenario{"LandscapeSwipeDoesNotTurn",
                 kToBattle +
                     "swipe 540 960 740 960 0.1\n"
                     "wait 1\n"
                     "expect " + kSwipe + " == [359, 180, 0]\n"
                     "expect CameraHolder:eulerAngles == [359, 180, 0]\n",
                 {"--orientation", "LandscapeLeft"}},
        Scenario{"WheelAndRightDragStepTheViewLikeSwipes",
                 kToBattle +
                     "wheel 0 -1\n"
                     "frames 1\n"
                     "expect " + kSwipe + " == [345, 180, 0]\n"
                     "wait 3\n"
                     "rightbutton down 500 900\n"
                     "frames 1\n"
                     "rightbutton move 380 900\n"
                     "frames 1\n"
                     "rightbutton up 380 900\n"
                     "frames 1\n"
                     "expect " + kSwipe + " == [345, 190, 0]\n",
                 {}},
        Scenario{"JoystickDragTurnsTheGunToItsLimitFiresWhileHeldAndStopsOnRelease",
                 kToBattle +
                     "call MenuManager.SetController 1\n"
                     "expect JoystickController.shown == true\n"
                     "expect CameraHolder/Gun/AimTarget:activeSelf == true\n"
                     "pointer down 540 960\n"
                     "frames 1\n"
                     "expect BulletManager.automaticFire == true\n"
                     // 60 px of 1080 is 10 degrees: yaw 190 as read back, the rig copying the gun.
                     "pointer move 600 960\n"
                     "frames 1\n"
                     "expect CameraHolder/Gun:eulerAngles == [0, 190, 0]\n"
                     "expect CameraHolder:eulerAngles == [0, 190, 0]\n"
                     "pointer move 1000 960\n"
                     "frames 1\n"
                     "expect CameraHolder/Gun:eulerAngles == [0, 210, 0]\n"
                     "expect JoystickController.xAngle > 76\n"
                     "pointer up 1000 960\n"
                     "frames 1\n"
                     "expect BulletManager.automaticFire == false\n"
                     "wait 1\n"
                     "expect CameraHolder/Gun:eulerAngles == [0, 210, 0]\n",
                 {}},
        Scenario{"SecondFingerLeavesTheFirstFingersDrag",
                 kToBattle +
                     "call MenuManager.SetController 1\n"
                     "finger 0 down 540 960\n"
                     "frames 1\n"
                     "finger 1 down 200 1500\n"
                     "frames 1\n"
                     "finger 0 move 600 960\n"
                     "frames 1\n"
                     "expect CameraHolder/Gun:eulerAngles == [0, 190, 0]\n"
                     "finger 1 up 200 1500\n"
                     "frames 1\n"
                     "expect BulletManager.automaticFire == true\n"
                     "finger 0 up 600 960\n"
                     "frames 1\n"
                     "expect BulletManager.automaticFire == false\n",
                 {}},
        Scenario{"BackToSwipeHidesTheJoystickAndTheAimTarget",
                 kToBattle +
                     "call MenuManager.SetController 1\n"
                     "call MenuManager.SetController 0\n"
                     "expect JoystickController.shown == false\n"
                     "pointer down 540 960\n"
                     "frames 1\n"
                     "expect BulletManager.automaticFire == false\n",
                 {}}),
    [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

// The table's tests are registered under the prefix Table/, so this plain test can share the suite
// name without a clash.
TEST(AimingScenario, BadInputLinesNameTheirUsage) {
    // Each line is wrong in its own way: a finger number of 12, a word other than the finger
    // actions used above, a missing second number, and an unknown button action.
    for (const char* line : {"finger 12 down 1 1", "finger 0 press 1 1", "wheel 1", "rightbutton hold 1 1"}) {
        auto r = runGame(std::string(line) + "\n");
        EXPECT_EQ(r.exitCode, 2) << line;
        EXPECT_NE(r.err.find(":1:"), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// One controller name, used both as the flag's value and as the value expected back in the run's
// report.
struct BotCase {
    const char* controller;
};
class BotController : public ::testing::TestWithParam<BotCase> {};

// A minute of battle: the bot plays the chosen controller through the same input a player has, and
// kills at either; with the joystick it holds the fire with a few long presses instead of tapping.
TEST_P(BotController, PlaysTheChosenControllerAndKills) {
    // Gives each run its own settings file, so neither case reads what the other stored. The
    // folder must outlive the run, so it is declared before it.
    testing_support::TempFolder tmp;
    const std::string controller = GetParam().controller;
    auto r = testing_support::runGameArgs({"--headless", "--bot", "--seed", "2", "--seconds", "60", "--bot-controller",
                                           controller, "--prefs", tmp.file("p.db")});
    // Stops here on a failed run, since the parse below would throw on output that is not JSON.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole standard output is parsed as one document, so the run must print nothing besides
    // its report.
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["controller"], controller);
    EXPECT_GT(j["totalKills"].get<int>(), 5);
    // The two controllers must leave opposite traces: held fire and no tap shots for the joystick,
    // tap shots and no held fire for swipe.
    if (controller == "joystick") {
        // More than a quarter of the 60 seconds must be spent firing. Together with the limit on
        // taps, this rules out a bot that gets there by tapping quickly.
        EXPECT_GT(j["fireHeldSeconds"].get<double>(), 15);
        EXPECT_LT(j["taps"].get<int>(), 20);
        EXPECT_EQ(j["shots"].get<int>(), 0) << "no tap shots in joystick aiming";
    } else {
        // Some shots are expected to miss or not to kill, so shots must exceed kills: with the
        // least allowed 6 kills, at least 7 shots.
        EXPECT_GT(j["shots"].get<int>(), j["totalKills"].get<int>());
        EXPECT_EQ(j["fireHeldSeconds"].get<double>(), 0);
    }
}

// The controller's name ends the test's name, as in
// Table/BotController.PlaysTheChosenControllerAndKills/swipe, so one controller can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, BotController, ::testing::Values(BotCase{"swipe"}, BotCase{"joystick"}),
                         [](const ::testing::TestParamInfo<BotCase>& i) { return std::string(i.param.controller); });

}  // namespace
