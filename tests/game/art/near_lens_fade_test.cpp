// A skeleton pushed up to the lens fades out, and comes back as built when it steps away.
#include "game/art/near_lens_fade.hpp"

#include <memory>

#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/mesh_kit.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class NearLensFadeTest : public testing_support::WorldTest {
protected:
    NearLensFadeTest() {
        engine::GameObject* cam = world.createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->addComponent<engine::Camera>();
        cam->transform().setPosition({0, 1.1f, 0});  // level with the chest
        body = world.createObject("Skeleton");
        engine::GameObject* bone = world.createObject("Bone", &body->transform());
        part = bone->addComponent<engine::MeshRenderer>();
        part->material.color = {0.9f, 0.8f, 0.7f, 1};
        fade = body->addComponent<game::art::NearLensFade>();
        at(10);
    }
    void at(float metres) {
        body->transform().setPosition({0, 0, metres});
        frames(1);
    }
    engine::GameObject* body = nullptr;
    engine::MeshRenderer* part = nullptr;
    game::art::NearLensFade* fade = nullptr;
};

TEST_F(NearLensFadeTest, FadesInsideTwoMetresIsGoneInsideOneAndComesBackAsBuilt) {
    const engine::Material built = part->material;
    at(1.5f);
    EXPECT_NEAR(fade->opacity(), 0.5f, 1e-3f);
    EXPECT_TRUE(part->material.transparent);
    EXPECT_NEAR(part->material.color.a, 0.5f, 1e-3f);
    EXPECT_TRUE(part->enabled());
    at(0.6f);
    EXPECT_FALSE(part->enabled());
    at(6);
    EXPECT_TRUE(part->enabled());
    EXPECT_EQ(part->material, built);
}

// A skeleton whose bones are parts of one PosedParts fades them with its other renderers.
TEST_F(NearLensFadeTest, PosedPartsFadeWithTheRenderers) {
    auto layout = std::make_shared<engine::PartsLayout>();
    layout->add("Skull", -1, {}, engine::meshgen::share(engine::meshgen::box({1, 1, 1})), {});
    auto* figure = body->addComponent<engine::PosedParts>();
    figure->setLayout(layout);
    at(1.5f);
    EXPECT_NEAR(figure->opacity(), 0.5f, 1e-3f);
    at(0.6f);
    EXPECT_EQ(figure->opacity(), 0.0f);
    at(6);
    EXPECT_EQ(figure->opacity(), 1.0f);
}

// The lens is where the camera is in that frame: a camera carried up to a skeleton by its rig fades
// it the first frame it is near, and a second skeleton farther off stays whole meanwhile.
TEST_F(NearLensFadeTest, AFadeStartsTheFrameTheLensComesNear) {
    engine::GameObject* rig = world.createObject("Rig");
    engine::GameObject* cam = world.findWithTag("MainCamera");
    cam->transform().setParent(&rig->transform(), true);
    engine::GameObject* far = world.createObject("Skeleton");
    far->transform().setPosition({0, 0, 30});
    auto* farFade = far->addComponent<game::art::NearLensFade>();
    frames(1);
    ASSERT_EQ(fade->opacity(), 1.0f);
    rig->transform().setPosition({0, 0, 8.5f});  // the lens 1.5 m from the near one
    frames(1);
    EXPECT_NEAR(fade->opacity(), 0.5f, 1e-3f);
    EXPECT_EQ(farFade->opacity(), 1.0f);
    rig->transform().setPosition({0, 0, 29.4f});  // then up to the far one, away from the near one
    frames(1);
    EXPECT_EQ(farFade->opacity(), 0.0f);
    EXPECT_EQ(fade->opacity(), 1.0f);
}

TEST_F(NearLensFadeTest, OpacityByDistance) {
    struct Case {
        float metres, opacity;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{1.25f, 0.25f}, Case{1.75f, 0.75f}, Case{2, 1}, Case{30, 1}})
        EXPECT_NEAR(fade->opacityAt(c.metres), c.opacity, 1e-4f) << c.metres;
}

}  // namespace
