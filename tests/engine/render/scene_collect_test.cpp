// Gathering the frame: renderers grouped into instanced batches, hidden objects left out, world
// matrices composed down the tree, the sun and cameras found.
#include <gtest/gtest.h>

#include "engine/render/particles.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_collect.hpp"
#include "engine/render/scene_lighting.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Most tests build a small world from objects with mesh renderers, and all of them call
// collectScene directly, with no frame run in between, then read the result from the one SceneView
// member. Batches are checked by index, in the order their first renderers were created, so the
// order of creation matters in these tests. One test collects into the same view repeatedly while
// switching objects on and off, to show that nothing stale stays behind.
class SceneCollectTest : public testing_support::WorldTest {
protected:
    // Returns the new renderer so that a test can still change its material or disable it before
    // collecting.
    engine::MeshRenderer& renderer(engine::GameObject& o, const engine::MeshRef& mesh, engine::Color c = {1, 1, 1, 1}) {
        auto* r = o.addComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->material.color = c;
        return *r;
    }
    // Built once per test, so renderers given `box` all hold the same mesh, which is what lets
    // them share a batch.
    engine::MeshRef box = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
    engine::MeshRef ball = engine::meshgen::share(engine::meshgen::sphere(1));
    engine::SceneView view;
};

TEST_F(SceneCollectTest, AThousandSkeletonsOfTwoPartsMakeTwoBatches) {
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* s = world.createObject("Skeleton");
        renderer(*s, box, {static_cast<float>(i % 3) / 3, 1, 1, 1});  // tints differ, batches do not
        // Boxes and balls are created alternately, so two batches come out only if grouping works
        // across the whole scene and not just on runs of neighbours.
        renderer(*world.createObject("Skull", &s->transform()), ball);
    }
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 2u);
    EXPECT_EQ(view.batches[0].instances.size(), 1000u);
    EXPECT_EQ(view.batches[1].instances.size(), 1000u);
    // Counts renderers, not batches: 1000 skeletons of two parts each.
    EXPECT_EQ(view.renderers, 2000u);
}

TEST_F(SceneCollectTest, SeeThroughAndSelfLitSurfacesBatchApart) {
    // The three share one mesh and differ by a single material flag, so the mesh alone cannot
    // decide the batch.
    renderer(*world.createObject("A"), box);
    renderer(*world.createObject("B"), box).material.transparent = true;
    renderer(*world.createObject("C"), box).material.unlit = true;
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 3u);
    EXPECT_TRUE(view.batches[1].transparent);
    EXPECT_FALSE(view.batches[1].castShadows);  // see-through surfaces cast no shadow
    EXPECT_TRUE(view.batches[2].unlit);
}

TEST_F(SceneCollectTest, LeavesOutInactiveObjectsDisabledRenderersAndEmptyMeshes) {
    engine::GameObject* parent = world.createObject("Parent");
    renderer(*world.createObject("Child", &parent->transform()), box);
    // The child itself stays active; it must be left out because its parent is off.
    parent->setActive(false);
    renderer(*world.createObject("Disabled"), box).setEnabled(false);
    world.createObject("NoMesh")->addComponent<engine::MeshRenderer>();
    engine::collectScene(world, view);
    EXPECT_TRUE(view.batches.empty());
}

TEST_F(SceneCollectTest, AReusedViewFollowsTheSceneFrameToFrame) {
    engine::GameObject* a = world.createObject("A");
    renderer(*a, box);
    engine::GameObject* b = world.createObject("B");
    renderer(*b, ball).material.transparent = true;
    // B and C share a batch, so hiding B later leaves that batch alive with one instance.
    renderer(*world.createObject("C"), ball).material.transparent = true;
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 2u);
    b->setActive(false);
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 2u);
    EXPECT_EQ(view.batches[1].instances.size(), 1u);
    a->setActive(false);  // the box batch empties and goes; the ball batch keeps its instance
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 1u);
    b->setActive(true);
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 1u);
    // A is still hidden, so only B and C remain. The renderer count starts afresh at each
    // collection: a running sum over the four would be 3 + 2 + 1 + 2 = 8.
    EXPECT_EQ(view.batches[0].instances.size(), 2u);
    EXPECT_EQ(view.renderers, 2u);
}

TEST_F(SceneCollectTest, InstanceMatricesComposeTheWholeTree) {
    engine::GameObject* root = world.createObject("Root");
    root->transform().setPosition({10, 0, 0});
    root->transform().setLocalScale({2, 2, 2});
    engine::GameObject* child = world.createObject("Child", &root->transform());
    child->transform().setLocalPosition({0, 1, 0});
    renderer(*child, box);
    engine::collectScene(world, view);
    ASSERT_EQ(view.batches.size(), 1u);
    // Elements 12 to 14 hold the translation: x is 10 + 2 * 0 = 10 and y is 0 + 2 * 1 = 2. With no
    // rotation, element 0 is simply the x scale.
    const float* m = view.batches[0].instances[0].model;
    EXPECT_FLOAT_EQ(m[12], 10);
    EXPECT_FLOAT_EQ(m[13], 2);  // the local offset, scaled by the parent
    EXPECT_FLOAT_EQ(m[0], 2);
}

TEST_F(SceneCollectTest, FindsTheSunTheLightingCamerasInDepthOrderAndEmitters) {
    engine::GameObject* lamp = world.createObject("Lamp");
    // The point light is created before the sun, so taking the first light found would fail.
    lamp->addComponent<engine::Light>()->type = engine::Light::Type::Point;
    engine::GameObject* sun = world.createObject("Sun");
    sun->addComponent<engine::Light>();
    sun->addComponent<engine::SceneLighting>();
    // Created first but with the greater depth, so the cameras must be sorted to come out as
    // early, then late.
    auto* late = world.createObject("Late")->addComponent<engine::Camera>();
    late->depth = 5;
    auto* early = world.createObject("Early")->addComponent<engine::Camera>();
    world.createObject("Fx")->addComponent<engine::ParticleSystem>();
    engine::collectScene(world, view);
    ASSERT_NE(view.sun, nullptr);
    EXPECT_EQ(&view.sun->gameObject(), sun);
    EXPECT_NE(view.lighting, nullptr);
    ASSERT_EQ(view.cameras.size(), 2u);
    EXPECT_EQ(view.cameras[0], early);
    EXPECT_EQ(view.cameras[1], late);
    EXPECT_EQ(view.emitters.size(), 1u);
}

}  // namespace
