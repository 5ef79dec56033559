// The camera rig: the glide between the places, the menu place by orientation, the default rotations.
#include "game/menu/camera_move.hpp"

#include "tests/game/battle_scene_fixture.hpp"

namespace {

using engine::Vec3;

// One comparison of a rotation read back from a transform with the one that was set, and whether
// the two must count as equal.
struct HoldCase {
    Vec3 readBack, target;
    bool holds;
};

class RotationHoldsTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(RotationHoldsTest, ComparesRotationsNotTriples) {
    EXPECT_EQ(game::rotationHolds(GetParam().readBack, GetParam().target), GetParam().holds);
}

// Angles a full turn apart count as equal, so 359 matches -1 and 360 matches 0. The tolerance
// stays tight: 180.01 against 180 must already fail, or a rig still turned a little would pass as
// restored.
INSTANTIATE_TEST_SUITE_P(Triples, RotationHoldsTest,
                         ::testing::Values(HoldCase{{359, 180, 0}, {359, 180, 0}, true},
                                           HoldCase{{0, 180, 180}, {180, 0, 0}, true},  // one rotation, two triples
                                           HoldCase{{0, 0, 0}, {0, 360, 0}, true},
                                           HoldCase{{359, 180, 0}, {-1, 180, 0}, true},
                                           HoldCase{{359, 180, 0}, {359, 180.01f, 0}, false},
                                           HoldCase{{10, 20, 30}, {10, 20, 31}, false}));

class CameraMoveTest : public testing_support::BattleSceneTest {
protected:
    void SetUp() override { buildAndSettle(); }
    engine::Transform& rig() { return battle().CameraHolder->transform(); }
    engine::Transform& gun() { return battle().bulletManager->transform(); }
};

// Checks the glide twice: one frame against the exact step, then ten seconds against the
// exponential decay that such steps add up to.
TEST_F(CameraMoveTest, GlidesByAFractionOfTheRestEachFrame) {
    menu().CameraStartMoveForBattle = true;
    const Vec3 from = rig().position();
    const Vec3 to = menu().BattleCameraTransform->transform().position();
    frames(1, kDt);
    // Each frame covers dt x 0.5 of the distance left, not of the whole way. After t seconds about
    // e^(-0.5 t) of it remains, which for 10 s is e^-5, or roughly 0.7 percent.
    const Vec3 expected = from + (to - from) * (kDt * 0.5f);
    EXPECT_NEAR(rig().position().y, expected.y, 1e-5f);
    EXPECT_NEAR(rig().position().z, expected.z, 1e-5f);
    seconds(10);
    EXPECT_NEAR(distance(rig().position(), to), distance(from, to) * std::exp(-5.0f), 0.01f);
}

TEST_F(CameraMoveTest, ExitSendsTheRigBackAndAPauseStopsIt) {
    menu().CameraStartMoveForBattle = true;
    seconds(3);
    menu().CameraStartMoveForBattle = false;
    const Vec3 away = rig().position();
    // With the time scale at zero the step must be zero too, so the position is compared exactly
    // and not within a tolerance.
    world.timeState().timeScale = 0;
    seconds(1);
    EXPECT_EQ(rig().position(), away);
    world.timeState().timeScale = 1;
    seconds(1);
    EXPECT_GT(rig().position().y, away.y) << "back up toward the menu place";
}

TEST_F(CameraMoveTest, TheMenuPlaceFollowsTheOrientation) {
    engine::Transform& place = menu().MenuCameraTransform->transform();
    input.state.orientation = engine::DeviceOrientation::LandscapeLeft;
    frames(2);  // the battle manager's flag, then the rig's step
    EXPECT_EQ(place.position(), (Vec3{0, 6.5f, -20}));
    // From z -13.67 to -20 is 6.33 units. Eight seconds leave e^-4 of that, about 0.12, which fits
    // inside the 0.2 allowed below.
    seconds(8);
    EXPECT_NEAR(rig().position().z, -20, 0.2f);
    input.state.orientation = engine::DeviceOrientation::Portrait;
    frames(2);
    EXPECT_EQ(place.position(), (Vec3{0, 5.72f, -13.67f}));
}

// The start only marks the defaults as pending, and the rig applies them in its next step. The
// turns made after GameStart must therefore lose against them.
TEST_F(CameraMoveTest, ABattleStartPutsTheRigAndTheGunBackInTheNextFrame) {
    menu().PLAY();
    frames(1);
    rig().setEulerAngles({350, 170, 0});
    gun().setEulerAngles({10, 200, 5});
    battle().GameStart();
    rig().setEulerAngles({345, 190, 0});  // the aiming turned them again before the frame
    gun().setEulerAngles({20, 160, 0});
    game::CameraMove* move = battle().CameraHolder->getComponent<game::CameraMove>();
    // The flag is up before a frame has run, so GameStart itself raises it.
    EXPECT_TRUE(move->applyingDefaults());
    frames(1);
    EXPECT_TRUE(game::rotationHolds(rig().eulerAngles(), battle().startCameraRotation));
    EXPECT_TRUE(game::rotationHolds(gun().eulerAngles(), battle().bulletManagerRotation));
    EXPECT_FALSE(move->applyingDefaults()) << "released once both hold";
    // A release that never came would pull this turn back to the start rotation in the next frame.
    rig().setEulerAngles({350, 185, 0});
    frames(1);
    EXPECT_NEAR(rig().eulerAngles().y, 185, 1e-3f) << "after the release the aim is free again";
}

}  // namespace
