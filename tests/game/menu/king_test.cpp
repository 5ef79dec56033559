// The king: entrance events on the animation's clock, the walk, the cloaks by quality.
#include "game/menu/king_controller.hpp"

#include "engine/animation/animator.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/near_lens_fade.hpp"
#include "game/scenes/battlefield_layout.hpp"
#include "game/scenes/king_template.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

class KingTest : public testing_support::BattleSceneTest {
protected:
    // Looked up on each call because PLAY and EXIT replace the king. A reference kept across such
    // a switch would point at the old one.
    engine::GameObject& king() { return *menu().currentKing(); }
    game::KingController& controller() { return *king().getComponent<game::KingController>(); }
    engine::GameObject* part(const char* path) { return &king().transform().find(path)->gameObject(); }
};

TEST_F(KingTest, EntranceEventsRaiseTheFlagsAtTheirMoments) {
    buildAndSettle();
    menu().PLAY();
    // The animator takes the trigger in the first frame after the press, so clip time is game time since.
    const double start = world.timeState().time;
    // Waits up to a moment counted from the press and not from the last wait, so frame rounding
    // does not add up over the checks. The moments have to be asked for in rising order, since a
    // past one gives a negative wait.
    auto until = [&](float clipSeconds) { seconds(static_cast<float>(start + clipSeconds - world.timeState().time)); };
    until(game::king::kRotateAt - 0.05f);
    EXPECT_FALSE(controller().walking());
    until(game::king::kRotateAt + 0.05f);
    EXPECT_TRUE(controller().walking());
    // The turn and the walk begin with the same event. A yaw of 180 faces him toward minus z, the
    // way he then walks.
    EXPECT_NEAR(king().transform().eulerAngles().y, 180, 1e-3f);
    EXPECT_FALSE(part("Rig/Body/ArmR/Sword1")->activeSelf());
    until(game::king::kSwordAt + 0.05f);
    EXPECT_TRUE(part("Rig/Body/ArmR/Sword1")->activeSelf());
    EXPECT_FALSE(part("Rig/Body/Sword2")->activeSelf());
    until(game::king::kCameraMoveAt - 0.05f);
    EXPECT_FALSE(menu().CameraStartMoveForBattle);
    until(game::king::kCameraMoveAt + 0.05f);
    EXPECT_TRUE(menu().CameraStartMoveForBattle);
    until(game::king::kSpawnAt - 0.05f);
    EXPECT_FALSE(menu().SpawnEnemyForBattle);
    until(game::king::kSpawnAt + 0.05f);
    EXPECT_TRUE(menu().SpawnEnemyForBattle);
    EXPECT_FALSE(battle().CameraIsBattlePoint) << "the enemies start to come just before the camera settles";
}

TEST_F(KingTest, WalksTowardMinusZAndSlowsAsHeNears) {
    buildAndSettle();
    menu().PLAY();
    // The start position is taken once he is already walking, because the formula below counts its
    // time from a moment within the walk.
    seconds(1);
    const float z0 = king().transform().position().z;
    const float goal = controller().walkTarget().z;
    EXPECT_NEAR(goal, game::layout::kKingStart.z + game::king::kExitWalkDistance, 1e-3f);
    seconds(11);  // he is removed 13 s after the start
    // Both differences are negative, so the ratio is positive. After 11 s it should be 1 -
    // e^-1.65, about 0.81.
    float covered = (king().transform().position().z - z0) / (goal - z0);
    // Each frame covers dt x 0.15 of the rest: after t seconds about 1 - e^(-0.15 t).
    EXPECT_NEAR(covered, 1 - std::exp(-0.15f * 11), 0.01f);
    // Each step takes a fraction of the rest, so he nears the goal without reaching it.
    EXPECT_LT(covered, 1);
}

TEST_F(KingTest, TheEnteringKingIsOutOfSightBeforeHisRemovalAndTheMenuKingStaysInSight) {
    buildAndSettle();
    // The menu king gets time of his own first, to show that the fade does not simply run from his
    // creation.
    seconds(3);
    EXPECT_EQ(king().getComponent<game::art::KingExitFade>()->opacity(), 1) << "the menu's king faded";
    menu().PLAY();
    seconds(8);
    EXPECT_EQ(king().getComponent<game::art::KingExitFade>()->opacity(), 1);
    seconds(4.5f);  // 12.5 s after the press; his removal comes at 13 s
    ASSERT_NE(menu().currentKing(), nullptr);
    EXPECT_EQ(king().getComponent<game::art::KingExitFade>()->opacity(), 0);
    std::vector<engine::MeshRenderer*> parts;
    king().getComponentsInChildren(parts, true);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(parts.empty());
    for (engine::MeshRenderer* r : parts) EXPECT_FALSE(r->enabled()) << r->gameObject().name;
    // Walked on to the middle spawn point, far down the field.
    EXPECT_LT(king().transform().position().z, game::layout::kKingStart.z - 35);
}

TEST_F(KingTest, AMenuKingStandsStill) {
    buildAndSettle();
    const engine::Vec3 p = king().transform().position();
    // Longer than the 13 s after which an entering king is removed, so neither the walk nor the
    // removal may touch a king in the menu.
    seconds(20);
    EXPECT_FALSE(controller().walking());
    EXPECT_EQ(king().transform().position(), p);
    EXPECT_EQ(king().getComponent<engine::Animator>()->currentState(), "Idle");
}

struct CloakCase {
    int quality;  // -1: never written
    bool dynamicShown;
};

// Adds the parameter through the interface class because KingTest already derives from the test
// base. TestWithParam would bring in that base a second time.
class KingCloakTest : public KingTest, public ::testing::WithParamInterface<CloakCase> {};

TEST_P(KingCloakTest, CloaksFollowTheQuality) {
    // Marks the start as a later one. A first start would write quality 2 itself, and the case of
    // a setting never written could not be seen.
    prefs().setString("FIRSTTIME", "1");
    if (GetParam().quality >= 0) prefs().setInt("SettingQuality", GetParam().quality);
    buildAndSettle();
    frames(1);
    EXPECT_EQ(part("Rig/Body/CloakDynamic")->activeSelf(), GetParam().dynamicShown);
    // Exactly one of the two cloaks shows at a time. Of the listed cases only quality 5 gives the
    // dynamic one, and a missing setting counts as a lower quality.
    EXPECT_EQ(part("Rig/Body/CloakStatic")->activeSelf(), !GetParam().dynamicShown);
}

INSTANTIATE_TEST_SUITE_P(Qualities, KingCloakTest,
                         ::testing::Values(CloakCase{5, true}, CloakCase{2, false}, CloakCase{1, false},
                                           CloakCase{-1, false}));

}  // namespace
