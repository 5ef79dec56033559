// The answers to a shot in the real game: the reticle on the tapped spot, the view's kick drawn only
// (the camera rig, which the aiming turns, stays put), all gone again a moment later.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;

const std::string kToBattle = "wait 3.1\nclick PlayButton\nwait 8.2\n";

TEST(FeelScenario, ATapShotMarksItsSpotAndKicksTheDrawnViewOnly) {
    auto r = runGame(kToBattle +
                         "get CameraHolder\n"
                         "tap 540 700\n"
                         "expect AimReticle.shown == true\n"
                         "expect ShotKick.kick > 0.5\n"
                         "get CameraHolder\n"
                         "wait 0.6\n"
                         "expect AimReticle.shown == false\n"
                         "expect ShotKick.kick == 0\n",
                     {"--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    auto before = nlohmann::json::parse(lines[0]), during = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(before["eulerAngles"], during["eulerAngles"]);
}

}  // namespace
