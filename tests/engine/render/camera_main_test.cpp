// Which camera is the main one: the cameras' own list gives the same answer a scene search would.
#include "engine/render/render_components.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::Camera;

class CameraMainTest : public testing_support::WorldTest {
protected:
    Camera* camera(const char* name, const char* tag = "Untagged") {
        engine::GameObject* o = world.createObject(name);
        o->tag = tag;
        return o->addComponent<Camera>();
    }
};

TEST_F(CameraMainTest, TheFirstEnabledTaggedCameraElseTheFirstOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = camera("Plain");
    Camera* tagged = camera("Tagged", "MainCamera");
    Camera* later = camera("Later", "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), later);
    later->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->setEnabled(false);  // a disabled camera on an active object still serves as the last resort
    EXPECT_EQ(Camera::main(), plain);
    plain->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), tagged);
}

TEST_F(CameraMainTest, DestroyedCamerasAndOtherWorldsCamerasAreNeverMain) {
    Camera* first = camera("First", "MainCamera");
    Camera* second = camera("Second", "MainCamera");
    world.destroy(&first->gameObject());
    EXPECT_EQ(Camera::main(), second);  // asked for destruction: gone for the search already
    frames(1);
    EXPECT_EQ(Camera::main(), second);
    {
        engine::World other;  // now the current world
        EXPECT_EQ(Camera::main(), nullptr);
        other.createObject("Its")->addComponent<Camera>();
        EXPECT_NE(Camera::main(), second);
    }
    EXPECT_EQ(Camera::main(), second);
}

}  // namespace
