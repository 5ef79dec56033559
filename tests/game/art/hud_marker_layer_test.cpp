// The enemy markers on the battle canvas: a chevron at an enemy in view, an edge arrow toward one out
// of view, in the marker's colour; nothing for markers that were switched off, for agents in view that
// do not threaten, or for a marker crowding another.
#include <gtest/gtest.h>

#include "engine/render/render_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/hud_marker_layer.hpp"
#include "game/art/sprite_names.hpp"
#include "packages/ai/ai_agent.hpp"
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

// Markers of another world (listed in the same registry) are never drawn here, wherever they stand
// in the list among this world's.
TEST_F(HudMarkerLayerTest, MarkersOfAnotherWorldAreNotDrawn) {
    engine::World other;
    auto& before = *other.createObject("Elsewhere")->addComponent<hud::HudMarker>();
    before.heightOffset = 0;
    enemy({0, 0, 10});
    other.createObject("Elsewhere")->addComponent<hud::HudMarker>()->transform().setPosition({100, 0, 10});
    frames(2);
    ASSERT_EQ(shownImages().size(), 1u);
    EXPECT_EQ(shownImages()[0]->sprite, game::art::sprite::kHudMarker);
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
    hud::HudMarker& b = enemy({3, 0, 10});  // far enough apart not to merge
    frames(2);
    ASSERT_EQ(shownImages().size(), 2u);
    a.setEnabled(false);
    world.destroy(&b.gameObject());
    frames(2);
    EXPECT_TRUE(shownImages().empty());
    EXPECT_EQ(layer->shownCount(), 0);
}

TEST_F(HudMarkerLayerTest, AGroupShowsOneMarkerInTheNearestOnesColour) {
    hud::HudMarker& far = enemy({0.2f, 0, 14});
    far.color = {0, 0, 1, 1};
    hud::HudMarker& near = enemy({0, 0, 10});
    near.color = {1, 0, 0, 1};
    for (int i = 0; i < 8; ++i) enemy({0.1f * static_cast<float>(i), 0, 12 + 0.5f * static_cast<float>(i)});
    enemy({4, 0, 10});  // apart from the group: its own marker
    frames(2);
    auto shown = shownImages();
    ASSERT_EQ(shown.size(), 2u);
    int red = 0;
    for (engine::Image* img : shown) red += img->color.r == 1 && img->color.b == 0;
    EXPECT_EQ(red, 1) << "the group's marker is not the nearest enemy's";
}

TEST_F(HudMarkerLayerTest, AnAgentInViewIsMarkedOnlyWhenNearOrAttacking) {
    hud::HudMarker& far = enemy({0, 0, 40});
    far.gameObject().addComponent<ai::AIAgent>()->Target = nullptr;
    frames(2);
    EXPECT_TRUE(shownImages().empty()) << "a far walker in plain view needs no marker";
    far.transform().setPosition({0, 0, 12});
    frames(2);
    EXPECT_EQ(shownImages().size(), 1u);
    far.transform().setPosition({100, 0, 40});  // out of view: the edge arrow, near or not
    frames(2);
    ASSERT_EQ(shownImages().size(), 1u);
    EXPECT_NE(shownImages()[0]->sprite, game::art::sprite::kHudMarker);
}

// The layer remembers each listed marker's agent; a marker that takes a gone one's place in the list
// must be judged by its own agent (or its lack of one), both ways round.
TEST_F(HudMarkerLayerTest, AMarkerInAGoneMarkersPlaceIsJudgedByItsOwnAgent) {
    hud::HudMarker& plain = enemy({0, 0, 40});  // no agent: always marked
    frames(2);
    ASSERT_EQ(shownImages().size(), 1u);
    world.destroy(&plain.gameObject());
    frames(1);
    hud::HudMarker& walker = enemy({0, 0, 40});
    walker.gameObject().addComponent<ai::AIAgent>()->Target = nullptr;
    frames(2);
    EXPECT_TRUE(shownImages().empty()) << "the walker was judged by the gone marker's missing agent";
    world.destroy(&walker.gameObject());
    frames(1);
    enemy({0, 0, 40});
    frames(2);
    EXPECT_EQ(shownImages().size(), 1u) << "the new marker was judged by the gone walker's agent";
}

// When markers ahead of them in the list go, the others move down it: each is still judged by its
// own agent, whether its entry moved along with it or had to be looked up again. The far walkers
// (red) are never marked; those without an agent (green) always are.
TEST_F(HudMarkerLayerTest, MarkersMovedDownTheListKeepTheirOwnAgents) {
    const engine::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    std::vector<hud::HudMarker*> row;
    for (int i = 0; i < 9; ++i) {
        hud::HudMarker& m = enemy({-12.0f + 3.0f * static_cast<float>(i), 0, 20});
        m.color = green;
        if (i % 2 == 1) {
            m.gameObject().addComponent<ai::AIAgent>()->Target = nullptr;
            m.color = red;
        }
        row.push_back(&m);
    }
    const auto greensShown = [&](size_t expected, const char* when) {
        const auto shown = shownImages();
        EXPECT_EQ(shown.size(), expected) << when;
        for (engine::Image* img : shown) EXPECT_EQ(img->color.g, 1.0f) << when << ": a far walker was marked";
    };
    frames(2);
    greensShown(5, "at first");
    world.destroy(&row[0]->gameObject());  // one place down for all the rest
    frames(2);
    greensShown(4, "one gone");
    world.destroy(&row[2]->gameObject());  // two at once: one place down, then two
    world.destroy(&row[5]->gameObject());
    frames(2);
    greensShown(3, "two more gone");
    world.destroy(&row[8]->gameObject());  // the last: nothing moves
    frames(2);
    greensShown(2, "the last gone");
}

}  // namespace
