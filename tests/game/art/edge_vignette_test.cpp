// The edge glow of a blow: which edge a bearing lights, the bearing itself, and the glow in a battle.
#include "game/art/edge_vignette.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/core/player_health.hpp"
#include "game/scenes/feel_extension.hpp"
#include "packages/ai/player_damage.hpp"
#include "tests/engine/world_fixture.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

using game::art::HitEdge;

// Checks which screen edge glows after a blow, in three layers: the choice of edge from a bearing,
// the bearing from a view and a point, and the EdgeVignette component in a running battle. The
// first two are tables of inputs and expected results. The battle tests place blows relative to
// the live camera, send them through the player's damage component or straight to blowFrom, then
// read strength() and look the glow objects up by name.
struct EdgeCase {
    float bearing, halfView;
    HitEdge edge;
};

// Past the middle third the sign alone decides, even far outside the view: -170 still lights the
// left edge and 170 the right.
TEST(EdgeVignette, ABearingLightsTheEdgeOfItsThirdOfTheView) {
    // Portrait (half view 18 degrees: the middle third is 6 either side) and landscape (40: 13.3).
    const EdgeCase cases[] = {
        {0, 18, HitEdge::Bottom},     {5.9f, 18, HitEdge::Bottom},   {-5.9f, 18, HitEdge::Bottom},
        {6.1f, 18, HitEdge::Right},   {-6.1f, 18, HitEdge::Left},    {-30, 18, HitEdge::Left},
        {90, 18, HitEdge::Right},     {-170, 18, HitEdge::Left},     {170, 18, HitEdge::Right},
        {13, 40, HitEdge::Bottom},    {14, 40, HitEdge::Right},      {-14, 40, HitEdge::Left},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(game::art::edgeForBearing(c.bearing, c.halfView), c.edge) << c.bearing << " in " << c.halfView;
}

struct BearingCase {
    engine::Vec3 euler;  // the view's
    engine::Vec3 point;  // from the view at the origin
    // Expected bearing, positive to the view's right and negative to its left.
    float degrees;
};

class LevelBearingTest : public testing_support::WorldTest {};

TEST_F(LevelBearingTest, IsMeasuredLevelFromTheViewsHeading) {
    // Turned by 180 the view looks along -z and its right is -x, so {10, 0, -10} lies 45 to the
    // left. Turned by 90 it looks along +x and its right is -z, so {0, 0, -10} is 90 to the right.
    const BearingCase cases[] = {
        {{0, 0, 0}, {0, 0, 10}, 0},      {{0, 0, 0}, {10, 0, 10}, 45},     {{0, 0, 0}, {-10, 0, 10}, -45},
        {{20, 0, 0}, {10, -3, 10}, 45},  // pitched down at a point below: still 45
        {{0, 180, 0}, {10, 0, -10}, -45}, {{0, 90, 0}, {0, 0, -10}, 90},  {{0, 0, 0}, {0, 0, -10}, 180},
    };
    engine::GameObject* view = world.createObject("View");
    for (const BearingCase& c : cases) {
        view->transform().setEulerAngles(c.euler);
        // Sizes are compared first, which holds for every case because 180 and -180 are the same
        // direction.
        EXPECT_NEAR(std::fabs(game::art::levelBearing(view->transform(), c.point)), std::fabs(c.degrees), 1e-3f);
        if (std::fabs(c.degrees) < 179) {  // straight behind may read as either end
            EXPECT_NEAR(game::art::levelBearing(view->transform(), c.point), c.degrees, 1e-3f);
        }
    }
}

class EdgeVignetteBattleTest : public testing_support::BattleSceneTest {
protected:
    EdgeVignetteBattleTest() {
        game::combat::registerCombat(world);
        game::registerFeel();
        buildAndSettle();
        press("PlayButton");
        frames(2);
        // Looked up only after the battle has been started and has run two frames.
        vignette = find("EdgeVignette")->getComponent<game::art::EdgeVignette>();
    }
    // A point `side` metres right of the camera (negative: left) and 10 m ahead of it, on the ground.
    engine::Vec3 beside(float side) {
        engine::Transform& cam = engine::Camera::main()->transform();
        engine::Vec3 f = cam.forward(), r = cam.right();
        // Both axes are flattened and normalised again, so a camera pitched down does not shorten
        // the distances along the ground. The last term of the sum cancels the camera's height and
        // puts the point at y 0.
        f.y = 0;
        r.y = 0;
        return cam.position() + f.normalized() * 10.0f + r.normalized() * side + engine::Vec3{0, -cam.position().y, 0};
    }
    game::art::EdgeVignette* vignette = nullptr;
};

TEST_F(EdgeVignetteBattleTest, AnAttackFromTheRightLightsOnlyTheRightEdge) {
    engine::GameObject* archer = world.createObject("Attacker");
    // 12 m to the side and 10 m ahead is about 50 degrees right of the camera's heading, well past
    // the middle third.
    archer->transform().setPosition(beside(12));
    battle().Player->getComponent<ai::PlayerDamage>()->SendPlayerDamage(1, archer);
    // Read before any frame runs, so the blow must count at once and nothing has faded yet.
    EXPECT_FLOAT_EQ(vignette->strength(HitEdge::Right), vignette->perBlow);
    EXPECT_EQ(vignette->strength(HitEdge::Left), 0);
    EXPECT_EQ(vignette->strength(HitEdge::Bottom), 0);
    frames(1);
    EXPECT_NE(find("EdgeGlowRight"), nullptr);
    EXPECT_EQ(find("EdgeGlowLeft"), nullptr) << "a dark edge is not drawn";
}

TEST_F(EdgeVignetteBattleTest, BlowsInAStreamStayCappedAndTheGlowFadesAway) {
    // No frame runs between the twenty blows, so no fading can hide a sum that goes over peak.
    for (int i = 0; i < 20; ++i) vignette->blowFrom(beside(-12));
    EXPECT_FLOAT_EQ(vignette->strength(HitEdge::Left), vignette->peak);
    // Each edge keeps its own strength: Bottom starts at a single perBlow although Left is at its
    // peak.
    vignette->blowFrom(beside(0));
    EXPECT_FLOAT_EQ(vignette->strength(HitEdge::Bottom), vignette->perBlow) << "a blow from ahead";
    frames(1);
    EXPECT_NE(find("EdgeGlowLeft"), nullptr);
    seconds(vignette->fadeSeconds * 0.5f);
    EXPECT_GT(vignette->strength(HitEdge::Left), 0);
    EXPECT_LT(vignette->strength(HitEdge::Left), vignette->peak);
    // The second half of the fade plus 0.05 s runs past its end, so exactly 0 can be expected.
    seconds(vignette->fadeSeconds * 0.5f + 0.05f);
    EXPECT_EQ(vignette->strength(HitEdge::Left), 0);
    frames(1);
    EXPECT_EQ(find("EdgeGlowLeft"), nullptr);
}

TEST_F(EdgeVignetteBattleTest, TheGlowFadesInRealTimeAlsoWhileTheGameIsPaused) {
    vignette->blowFrom(beside(12));
    engine::Time::setTimeScale(0);  // the settings panel opened over the battle
    // The division is rounded up and two frames added: a fade of 0.51 s at 1/60 s a frame would
    // need 31 + 2 = 33. At time scale 0 a fade on scaled time would not move at all.
    frames(static_cast<int>(std::ceil(vignette->fadeSeconds / kDt)) + 2, kDt);
    // The time scale is set by a static call and not on this test's world, so it is put back
    // before the test ends.
    engine::Time::setTimeScale(1);
    EXPECT_EQ(vignette->strength(HitEdge::Right), 0);
}

TEST_F(EdgeVignetteBattleTest, NoGlowOnceTheBattleIsLost) {
    // Only the flag is cleared and the battle is not ended, so blowFrom itself has to ignore the
    // blow.
    battle().ALIVE = false;
    vignette->blowFrom(beside(-12));
    EXPECT_EQ(vignette->strength(HitEdge::Left), 0);
}

}  // namespace
