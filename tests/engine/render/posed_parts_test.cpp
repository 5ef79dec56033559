// Parts drawn by one component: their matrices down the tree, the frame's batches, fading, poses
// written by an animator by path, and parts breaking off onto objects of their own.
#include "engine/render/posed_parts.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_collect.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::PartPose;
using engine::Quat;
using engine::Vec3;

class PosedPartsTest : public testing_support::WorldTest {
protected:
    PosedPartsTest() {
        auto l = std::make_shared<engine::PartsLayout>();
        engine::Material glow;
        glow.unlit = true;
        body = l->add("Body", -1, PartPose::of({0, 1, 0}, Quat::identity()), box, {});
        arm = l->add("Arm", body, PartPose::of({1, 0, 0}, Quat::euler(0, 0, 90)), box, {});
        hand = l->add("Hand", arm, PartPose::of({0, -1, 0}, Quat::identity()), ball, glow, false);
        layout = l;
        figure = world.createObject("Figure");
        figure->transform().setPosition({10, 0, 0});
        figure->transform().setLocalScale({2, 2, 2});
        parts = figure->addComponent<engine::PosedParts>();
        parts->setLayout(layout);
    }
    // Where the collected frame draws the origin of each instance of `mesh`, in gathering order.
    std::vector<Vec3> drawnAt(const engine::MeshRef& mesh, bool* transparent = nullptr) {
        engine::collectScene(world, view);
        std::vector<Vec3> out;
        for (auto& b : view.batches)
            if (b.mesh == mesh)
                for (auto& i : b.instances) {
                    out.push_back({i.model[12], i.model[13], i.model[14]});
                    if (transparent) *transparent = b.transparent;
                }
        return out;
    }
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    engine::MeshRef box = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
    engine::MeshRef ball = engine::meshgen::share(engine::meshgen::sphere(0.5f));
    engine::PartsLayoutRef layout;
    int body = -1, arm = -1, hand = -1;
    engine::GameObject* figure = nullptr;
    engine::PosedParts* parts = nullptr;
    engine::SceneView view;
};

TEST_F(PosedPartsTest, PathsJoinTheNamesDownTheTreeAndAFullOrBadlyParentedLayoutTakesNoMore) {
    EXPECT_EQ(layout->parts()[static_cast<size_t>(hand)].path, "Body/Arm/Hand");
    EXPECT_EQ(parts->find("Body/Arm"), arm);
    EXPECT_EQ(parts->find("Arm"), -1);  // a path from the object, not a name
    engine::PartsLayout l;
    EXPECT_EQ(l.add("Orphan", 0, {}, box, {}), -1);  // no earlier part 0
    for (size_t i = 0; i < engine::PartsLayout::kMostParts; ++i) EXPECT_EQ(l.add("P", -1, {}, box, {}), static_cast<int>(i));
    EXPECT_EQ(l.add("OneTooMany", -1, {}, box, {}), -1);
}

// Object x body x arm x hand: the hand hangs 1 m below the arm, which turned 90 degrees about Z,
// so it points along +X; everything doubled by the object's scale.
TEST_F(PosedPartsTest, EachPartIsDrawnAtTheObjectsMatrixTimesItsChain) {
    const std::vector<Vec3> boxes = drawnAt(box);
    ASSERT_EQ(boxes.size(), 2u);
    expectNear(boxes[0], {10, 2, 0});
    expectNear(boxes[1], {12, 2, 0});
    const std::vector<Vec3> balls = drawnAt(ball);
    ASSERT_EQ(balls.size(), 1u);
    expectNear(balls[0], {14, 2, 0});
    expectNear(parts->partToWorld(static_cast<size_t>(hand)).transformPoint({}), {14, 2, 0});
    EXPECT_EQ(view.renderers, 3u);
    for (auto& b : view.batches) {
        if (b.mesh != ball) continue;
        EXPECT_TRUE(b.unlit);
        EXPECT_FALSE(b.castShadows);
    }
}

TEST_F(PosedPartsTest, AFadingFigureDrawsSeeThroughAndAFadedOneNotAtAll) {
    parts->setOpacity(0.5f);
    bool transparent = false;
    EXPECT_EQ(drawnAt(box, &transparent).size(), 2u);
    EXPECT_TRUE(transparent);
    for (auto& b : view.batches) {
        EXPECT_FALSE(b.castShadows);
        for (auto& i : b.instances) EXPECT_FLOAT_EQ(i.color.a, 0.5f);
    }
    parts->setOpacity(0);
    EXPECT_TRUE(drawnAt(box).empty());
    parts->setOpacity(1);
    EXPECT_EQ(drawnAt(box, &transparent).size(), 2u);
    EXPECT_FALSE(transparent);
}

TEST_F(PosedPartsTest, ABrokenOffArmIsAnObjectWhereTheArmWasAndTheFigureStopsDrawingIt) {
    figure->transform().setEulerAngles({0, 90, 0});
    parts->pose(static_cast<size_t>(arm)).setRotation(Quat::euler(30, 0, 90));
    const Vec3 handWas = parts->partToWorld(static_cast<size_t>(hand)).transformPoint({0.2f, 0.3f, 0.1f});
    const uint32_t armAndHand = (1u << arm) | (1u << hand);
    engine::GameObject* piece = parts->breakOff(static_cast<size_t>(arm), armAndHand);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->name, "Arm");
    EXPECT_EQ(piece->transform().parent(), nullptr);
    expectNear(piece->transform().position(), parts->partToWorld(static_cast<size_t>(arm)).transformPoint({}));
    expectNear(piece->transform().lossyScale(), {2, 2, 2});
    auto* loose = piece->getComponent<engine::PosedParts>();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->drawnParts(), armAndHand);
    EXPECT_EQ(parts->drawnParts(), 1u << body);
    expectNear(loose->partToWorld(static_cast<size_t>(hand)).transformPoint({0.2f, 0.3f, 0.1f}), handWas);
    EXPECT_EQ(drawnAt(box).size(), 2u);  // the body on the figure, the arm on its own
    EXPECT_EQ(parts->breakOff(static_cast<size_t>(arm), armAndHand), nullptr);  // gone already
}

// An animator on the figure poses parts by their paths; a track that names a child object instead
// still poses that object.
TEST_F(PosedPartsTest, AnAnimatorPosesThePartsItsTracksName) {
    engine::GameObject* prop = world.createObject("Prop", &figure->transform());
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Lift";
    clip->length = 1;
    clip->loop = true;
    clip->track("Body/Arm", engine::TrackProperty::Position).keys = {{0, {1, 0, 0}}, {1, {1, 2, 0}}};
    clip->track("Prop", engine::TrackProperty::Position).keys = {{0, {0, 0, 0}}, {1, {0, 0, 4}}};
    clip->track("Body/Nothing", engine::TrackProperty::Position).keys = {{0, {9, 9, 9}}};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states = {{"Lift", clip, 1, ""}};
    auto* anim = figure->addComponent<engine::Animator>();
    anim->controller = controller;
    anim->writeTransforms = false;
    anim->play("Lift");
    anim->advance(0.5f);
    expectNear(parts->pose(static_cast<size_t>(arm)).position, {1, 1, 0});
    expectNear(drawnAt(box)[1], {12, 4, 0});  // the body at y 2, the arm 1 m above it, doubled
    EXPECT_EQ(anim->bonePoseCount(), 1u);  // only the prop needs a pose of the animator's own
    anim->setEnabled(false);
    expectNear(prop->transform().localPosition(), {0, 0, 2});
    expectNear(parts->pose(static_cast<size_t>(arm)).position, {1, 1, 0});  // a part keeps its last pose
}

}  // namespace
