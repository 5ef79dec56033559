// The on-screen marker: listed while enabled on an active object, placed on or at the edge of the screen.
#include "packages/hud/hud_marker.hpp"

#include <algorithm>

#include "engine/render/render_components.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class HudMarkerTest : public testing_support::WorldTest {
protected:
    static bool listed(hud::HudMarker* m) {
        auto& s = hud::HudMarker::shown();
        return std::find(s.begin(), s.end(), m) != s.end();
    }
};

TEST_F(HudMarkerTest, ListedOnlyWhileEnabledAndActive) {
    auto* o = world.createObject("Enemy");
    auto* m = o->addComponent<hud::HudMarker>();
    EXPECT_TRUE(listed(m));
    m->setEnabled(false);
    EXPECT_FALSE(listed(m));
    m->setEnabled(true);
    o->setActive(false);
    EXPECT_FALSE(listed(m));
    o->setActive(true);
    EXPECT_TRUE(listed(m));
    world.destroy(o);
    frames(1);
    EXPECT_FALSE(listed(m));
}

TEST(HudMarkerWorldTest, WorldTornDownLeavesNoMarkerListed) {
    size_t before = hud::HudMarker::shown().size();
    {
        engine::World w;
        w.createObject("Enemy")->addComponent<hud::HudMarker>();
        EXPECT_EQ(hud::HudMarker::shown().size(), before + 1);
    }
    EXPECT_EQ(hud::HudMarker::shown().size(), before);
}

// The layer picks its own world's markers by the registry's world of each, and places them by the
// registry's transform of each: both must stay index for index with the list while markers of two
// worlds come and go and the gaps close.
TEST_F(HudMarkerTest, EachShownMarkersWorldAndTransformStandAtItsIndex) {
    engine::World other;
    std::vector<hud::HudMarker*> mine, theirs;
    for (int i = 0; i < 6; ++i) {
        mine.push_back(world.createObject("Mine")->addComponent<hud::HudMarker>());
        theirs.push_back(other.createObject("Theirs")->addComponent<hud::HudMarker>());
    }
    mine[1]->setEnabled(false);
    theirs[0]->gameObject().setActive(false);
    mine[4]->setEnabled(false);
    const auto check = [&] {
        const auto& shown = hud::HudMarker::shown();
        const auto& worlds = hud::HudMarker::shownWorlds();
        const auto& transforms = hud::HudMarker::shownTransforms();
        ASSERT_EQ(worlds.size(), shown.size());
        ASSERT_EQ(transforms.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(worlds[i], &shown[i]->world()) << "at " << i;
            EXPECT_EQ(transforms[i], &shown[i]->transform()) << "at " << i;
        }
    };
    check();
    mine[1]->setEnabled(true);  // listed again, at the end
    theirs[3]->setEnabled(false);
    check();
    EXPECT_EQ(std::count(hud::HudMarker::shownWorlds().begin(), hud::HudMarker::shownWorlds().end(), &other), 4);
}

TEST_F(HudMarkerTest, OffScreenMarkersClampToTheEdge) {
    auto* cam = world.createObject("Camera");
    auto* c = cam->addComponent<engine::Camera>();
    cam->transform().setPosition({0, 0, 0});  // looks along +Z
    auto* ahead = world.createObject("Ahead")->addComponent<hud::HudMarker>();
    ahead->heightOffset = 0;
    ahead->transform().setPosition({0, 0, 10});
    auto placed = ahead->place(*c, 1080, 1920);
    EXPECT_TRUE(placed.onScreen);
    EXPECT_NEAR(placed.screen.x, 540, 1);
    EXPECT_NEAR(placed.screen.y, 960, 1);
    auto* aside = world.createObject("Aside")->addComponent<hud::HudMarker>();
    aside->heightOffset = 0;
    aside->transform().setPosition({50, 0, 10});
    placed = aside->place(*c, 1080, 1920);
    EXPECT_FALSE(placed.onScreen);
    EXPECT_FLOAT_EQ(placed.screen.x, 1080 - aside->edgeMargin);
}

}  // namespace

namespace {

TEST_F(HudMarkerTest, ShownInTheOrderEnabledAfterGapsClose) {
    std::vector<hud::HudMarker*> m;
    for (const char* name : {"A", "B", "C", "D"}) m.push_back(world.createObject(name)->addComponent<hud::HudMarker>());
    m[1]->setEnabled(false);
    m[3]->setEnabled(false);
    m[1]->setEnabled(true);
    m[1]->setEnabled(true);  // twice is once
    std::vector<hud::HudMarker*> mine;
    for (hud::HudMarker* s : hud::HudMarker::shown())
        if (std::find(m.begin(), m.end(), s) != m.end()) mine.push_back(s);
    EXPECT_EQ(mine, (std::vector<hud::HudMarker*>{m[0], m[2], m[1]}));
    m[0]->setEnabled(false);
    m[3]->setEnabled(true);
    mine.clear();
    for (hud::HudMarker* s : hud::HudMarker::shown())
        if (std::find(m.begin(), m.end(), s) != m.end()) mine.push_back(s);
    EXPECT_EQ(mine, (std::vector<hud::HudMarker*>{m[2], m[1], m[3]}));
}

// Closing the gaps moves the markers behind them down the list: each must still be found there
// when it goes, however many gaps closed in front of it and whether or not they were closed yet.
TEST_F(HudMarkerTest, EachMarkerLeavesItsOwnPlaceAfterGapsClose) {
    std::vector<hud::HudMarker*> m;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        m.push_back(world.createObject(name)->addComponent<hud::HudMarker>());
    const auto mine = [&] {
        std::vector<hud::HudMarker*> found;
        for (hud::HudMarker* s : hud::HudMarker::shown())
            if (std::find(m.begin(), m.end(), s) != m.end()) found.push_back(s);
        return found;
    };
    m[0]->setEnabled(false);
    m[2]->setEnabled(false);
    EXPECT_EQ(mine(), (std::vector<hud::HudMarker*>{m[1], m[3], m[4], m[5]}));  // the gaps close here
    m[4]->setEnabled(false);
    EXPECT_EQ(mine(), (std::vector<hud::HudMarker*>{m[1], m[3], m[5]}));
    m[0]->setEnabled(true);  // back in, at the end
    m[3]->setEnabled(false);  // a gap not closed yet in front of the next one to go
    m[5]->setEnabled(false);
    EXPECT_EQ(mine(), (std::vector<hud::HudMarker*>{m[1], m[0]}));
    m[0]->setEnabled(false);
    EXPECT_EQ(mine(), (std::vector<hud::HudMarker*>{m[1]}));
}

// The layer projects thousands of markers through one snapshot of the camera: it must put every
// point exactly where the camera itself would, a camera riding a turned, moved rig included.
TEST_F(HudMarkerTest, ScreenViewProjectsExactlyAsTheCamera) {
    auto* rig = world.createObject("Rig");
    rig->transform().setPosition({3, 1.5f, -2});
    rig->transform().setEulerAngles({0, 35, 0});
    auto* cam = world.createObject("Camera", &rig->transform());
    cam->transform().setLocalPosition({0, 4, -6});
    cam->transform().setLocalEulerAngles({12, -8, 0});
    auto* c = cam->addComponent<engine::Camera>();
    c->fieldOfView = 55;
    const auto view = hud::HudMarker::ScreenView::of(*c);
    const engine::Vec3 eye = cam->transform().position();
    for (engine::Vec3 p : {engine::Vec3{0, 0, 10}, engine::Vec3{-40, 2, 25}, engine::Vec3{5, -3, -30},
                           eye + cam->transform().right() * 2.0f, eye, engine::Vec3{1e3f, 0, 1e3f}}) {
        const engine::Vec3 want = c->worldToScreenPoint(p);
        const engine::Vec3 got = view.project(p);
        EXPECT_EQ(got.x, want.x) << p.x << "," << p.y << "," << p.z;
        EXPECT_EQ(got.y, want.y) << p.x << "," << p.y << "," << p.z;
        EXPECT_EQ(got.z, want.z) << p.x << "," << p.y << "," << p.z;
    }
}

}  // namespace
