// The battlefield as the settled battle camera sees it on phone and tablet shapes in both
// orientations: every lane, from its spawn point to where melee attackers stop, stays on screen, so no
// skeleton walks along a screen edge or stands out of sight while it strikes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/render_components.hpp"
#include "game/combat/combat_setup.hpp"
#include "game/core/battle_values.hpp"
#include "tests/game/battle_scene_fixture.hpp"

namespace {

struct Shape {
    const char* name;
    int width, height;
    engine::DeviceOrientation orientation;
};

class LanesInViewTest : public testing_support::BattleSceneTest, public ::testing::WithParamInterface<Shape> {
protected:
    LanesInViewTest() {
        input.state.screenWidth = GetParam().width;
        input.state.screenHeight = GetParam().height;
        input.state.orientation = GetParam().orientation;
        game::combat::registerCombat(world);
        buildAndSettle();
    }
    // Whole, with a margin: a skeleton's width each side, from its feet to its head.
    void expectShown(engine::Vec3 feet, float height, const std::string& what) {
        engine::Camera* cam = engine::Camera::main();
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        for (engine::Vec3 p : {feet + engine::Vec3{-0.4f, 0, 0}, feet + engine::Vec3{0.4f, 0, 0},
                               feet + engine::Vec3{-0.4f, height, 0}, feet + engine::Vec3{0.4f, height, 0}}) {
            const engine::Vec3 s = cam->worldToScreenPoint(p);
            EXPECT_GT(s.z, 0) << what;
            EXPECT_GT(s.x, 0.03f * w) << what << " leaves the left edge";
            EXPECT_LT(s.x, 0.97f * w) << what << " leaves the right edge";
            EXPECT_GT(s.y, 0) << what << " sinks under the bottom edge";
            EXPECT_LT(s.y, h) << what << " rises over the top edge";
        }
    }
};

TEST_P(LanesInViewTest, EveryLaneFromItsSpawnPointToTheBarricadeIsOnScreen) {
    press("PlayButton");
    seconds(10);  // the entrance, the camera's glide and its settling
    ASSERT_TRUE(battle().CameraIsBattlePoint);
    const auto data = game::combat::loadCombatData(game::combat::dataDirectory(), game::BattleValues{}.Damage1X);
    const engine::Vec3 player = battle().Player->transform().position();
    float reach = 1e9f;  // the shortest melee reach: where attackers stand nearest
    for (const auto& k : data.skeletons)
        if (!k.ranged) reach = std::min(reach, k.attackRange);
    for (const auto& point : data.battlefield.spawnPoints) {
        expectShown(point.position, 1.8f, point.name + " spawn");
        for (size_t i = 0; i < point.path.size(); ++i)
            expectShown(point.path[i], 1.8f, point.name + " path point " + std::to_string(i));
        // The last leg runs straight at the player; it ends `reach` short of him.
        const engine::Vec3 last = point.path.empty() ? point.position : point.path.back();
        engine::Vec3 in = last - player;
        in.y = 0;
        expectShown(player + in.normalized() * reach, 1.8f, point.name + " at the barricade");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LanesInViewTest,
    ::testing::Values(Shape{"Portrait20by9", 1080, 2400, engine::DeviceOrientation::Portrait},
                      Shape{"Portrait16by9", 1080, 1920, engine::DeviceOrientation::Portrait},
                      Shape{"Portrait4by3", 1536, 2048, engine::DeviceOrientation::Portrait},
                      Shape{"Landscape16by9", 1920, 1080, engine::DeviceOrientation::LandscapeLeft},
                      Shape{"Landscape20by9", 2400, 1080, engine::DeviceOrientation::LandscapeRight},
                      Shape{"Landscape4by3", 2048, 1536, engine::DeviceOrientation::LandscapeLeft}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
