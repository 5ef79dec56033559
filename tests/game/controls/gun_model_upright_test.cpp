// The gun's model and muzzle follow only the gun's aim: the same aim with the gun turned over or not
// looks and fires the same.
#include "game/controls/gun_model_upright.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/math/quat.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using engine::Vec3;

class GunModelUprightTest : public testing_support::WorldTest {
protected:
    GunModelUprightTest() {
        gun = world.createObject("Gun");
        gun->transform().setPosition({1, 2, 3});
        model = world.createObject("GunModel", &gun->transform());
        muzzle = world.createObject("Muzzle", &gun->transform());
        game::controls::keepGunModelUpright(*model);
    }
    struct Pose {
        engine::Quat model;
        Vec3 muzzle;
    };
    Pose poseFor(Vec3 gunEuler) {
        gun->transform().setEulerAngles(gunEuler);
        frames(1);
        return {model->transform().rotation(), muzzle->transform().position()};
    }
    engine::GameObject* gun = nullptr;
    engine::GameObject* model = nullptr;
    engine::GameObject* muzzle = nullptr;
};

TEST_F(GunModelUprightTest, TheSameAimTurnedOverOrNotGivesTheSamePose) {
    // (180, 10, 0) faces yaw 190, turned over; (0, 190, 0) faces the same way upright.
    const Pose over = poseFor({180, 10, 0});
    const Pose upright = poseFor({0, 190, 0});
    EXPECT_NEAR(std::fabs(engine::dot(over.model, upright.model)), 1.0, 1e-6);
    EXPECT_NEAR(distance(over.muzzle, upright.muzzle), 0, 1e-5);
}

TEST_F(GunModelUprightTest, TheBarrelPointsDownByTheLayoutPitchAndTheMuzzleSitsAtItsMouth) {
    const Pose p = poseFor({0, 180, 0});
    const Vec3 barrel = p.model * Vec3::forward();
    EXPECT_LT(barrel.y, 0) << "the barrel points below the aim, toward the middle of the view";
    EXPECT_LT(barrel.z, 0) << "along the aim, toward -Z";
    EXPECT_GT(distance(p.muzzle, gun->transform().position()), 0.3f);
}

}  // namespace
