// The Euler convention and its read-back rule, which the aiming code clamps directly.
#include <gtest/gtest.h>

#include "engine/math/quat.hpp"

namespace {

// Turns Euler angles in degrees into quaternions and checks the angles read back, the directions
// they give and the blend between two of them. Several triples can describe one rotation, so the
// table pairs what was written with the one triple that must come back.
struct EulerCase {
    engine::Vec3 written;
    engine::Vec3 readBack;
};

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, DecomposesToTheDocumentedTriple) {
    engine::Vec3 e = engine::Quat::euler(GetParam().written).eulerAngles();
    // A plain difference without wrapping: 359.999 read back for 0 would fail, although the
    // rotation is nearly the same.
    EXPECT_NEAR(e.x, GetParam().readBack.x, 1e-3);
    EXPECT_NEAR(e.y, GetParam().readBack.y, 1e-3);
    EXPECT_NEAR(e.z, GetParam().readBack.z, 1e-3);
}

// Pitch past 90 folds back: 100 becomes 180 - 100 = 80, with yaw and roll turned by 180. Likewise
// 190 gives -10, read as 350, and yaw 30 becomes 210.
INSTANTIATE_TEST_SUITE_P(
    Table, EulerReadBack,
    ::testing::Values(EulerCase{{180, 0, 0}, {0, 180, 180}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{-10, 0, 0}, {350, 0, 0}},
                      EulerCase{{0, -90, 0}, {0, 270, 0}}, EulerCase{{0, 360, 0}, {0, 0, 0}},
                      EulerCase{{100, 0, 0}, {80, 180, 180}}, EulerCase{{190, 30, 0}, {350, 210, 180}},
                      EulerCase{{45, 180, 0}, {45, 180, 0}}, EulerCase{{90, 30, 0}, {90, 30, 0}},
                      EulerCase{{0, 0, -30}, {0, 0, 330}}));

TEST(Euler, ReadBackIsStableEnoughForExactComparisons) {
    // The camera rig compares angles it wrote with what it reads back, to 1e-10 squared.
    for (engine::Vec3 e : {engine::Vec3{10, 20, 0}, engine::Vec3{0, 180, 0}, engine::Vec3{5.5f, 183.25f, 0}}) {
        engine::Vec3 r = engine::Quat::euler(e).eulerAngles();
        engine::Vec3 d = r - e;
        // The limit allows an error of 1e-5 degrees. Floats near 183 lie about 1.5e-5 apart, so a
        // float yaw of 183.25 has to come back exactly.
        EXPECT_LT(d.sqrLength(), 1e-10f) << e.x << "," << e.y;
    }
}

TEST(Euler, PositivePitchTurnsForwardDownAndYaw180FacesBack) {
    engine::Vec3 f = engine::Quat::euler(90, 0, 0) * engine::Vec3::forward();
    EXPECT_NEAR(f.y, -1, 1e-6);
    engine::Vec3 b = engine::Quat::euler(0, 180, 0) * engine::Vec3::forward();
    EXPECT_NEAR(b.z, -1, 1e-6);
    engine::Vec3 r = engine::Quat::euler(0, 90, 0) * engine::Vec3::forward();
    EXPECT_NEAR(r.x, 1, 1e-6);
}

TEST(Euler, NlerpTakesTheShorterArcAndClampsTheFraction) {
    engine::Quat a = engine::Quat::euler(0, 350, 0), b = engine::Quat::euler(0, 10, 0);
    // From 350 to 10 the short way is 20 degrees through 0, so the middle is 0; the long way would
    // give 180.
    EXPECT_NEAR(engine::nlerp(a, b, 0.5f).eulerAngles().y, 0, 1e-3);
    // A fraction of 2 counts as 1 and gives b, and -1 counts as 0 and gives a.
    EXPECT_NEAR(engine::nlerp(a, b, 2.0f).eulerAngles().y, 10, 1e-3);
    EXPECT_NEAR(engine::nlerp(a, b, -1.0f).eulerAngles().y, 350, 1e-3);
}

}  // namespace
