// The enemy markers on the battle canvas: a chevron at an enemy in view, an edge arrow toward one out
// of view, and nothing for markers that were switched off.
#include <gtest/gtest.h>

#include "engine/render/render_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/hud_marker_layer.hpp"
#include "game/art/sprite_names.hpp"
#include "packages/hud/hud_marker.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class HudMarkerLayerTest : public testing_support::WorldTest {
protected:
    HudMarkerLayerTest() {
        input.state.screenWidth = 800;
        input.state.screenHeight = 600;
        engine::GameObject* cam = world.createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->addComponent<engine::Camera>();  // at the origin, looking along +Z
        engine::GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        auto* scaler = canvas->addComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {400, 300};  // canvas units are two pixels
        layer = &game::art::buildHudMarkerLayer(*canvas);
    }
    hud::HudMarker& enemy(engine::Vec3 at) {
        engine::GameObject* o = world.createObject("Enemy");
        o->transform().setPosition(at);
        auto* m = o->addComponent<hud::HudMarker>();
        m->heightOffset = 0;
        return *m;
    }
    std::vector<engine::Image*> shownImages() {
        std::vector<engine::Image*> out;
        for (engine::Transform* t : layer->transform().children())
            if (t->gameObject().activeSelf()) out.push_back(t->gameObject().getComponent<engine::Image>());
        return out;
    }
    game::art::HudMarkerLayer* layer;
};

TEST_F(HudMarkerLayerTest, AnEnemyInViewGetsAChevronOnItsScreenPoint) {
    enemy({0, 0, 10});  // dead ahead: the middle of the screen
    frames(2);
    auto shown = shownImages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->sprite, game::art::sprite::kHudMarker);
    engine::Rect r = shown[0]->gameObject().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(r.x + r.width / 2, 400, 1);
    EXPECT_NEAR(r.y, 300, 1);  // the chevron's point on the spot
}

TEST_F(HudMarkerLayerTest, AnEnemyOutOfViewGetsAnArrowAtTheEdgePointingToIt) {
    enemy({100, 0, 10});  // far to the right
    frames(2);
    auto shown = shownImages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->sprite, std::string(game::art::sprite::kHudArrowPrefix) + "0");
    engine::Rect r = shown[0]->gameObject().getComponent<engine::RectTransform>()->screenRect();
    EXPECT_GT(r.x + r.width / 2, 700);
}

TEST_F(HudMarkerLayerTest, MarkersSwitchedOffOrGoneLeaveNoImage) {
    hud::HudMarker& a = enemy({0, 0, 10});
    hud::HudMarker& b = enemy({1, 0, 10});
    frames(2);
    ASSERT_EQ(shownImages().size(), 2u);
    a.setEnabled(false);
    world.destroy(&b.gameObject());
    frames(2);
    EXPECT_TRUE(shownImages().empty());
    EXPECT_EQ(layer->shownCount(), 0);
}

}  // namespace
