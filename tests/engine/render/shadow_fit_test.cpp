// The sun's shadow view: it holds the shadowed part of the camera's view, and moves only in whole
// texels so shadow edges do not crawl.
#include <gtest/gtest.h>

#include "engine/render/shadow_fit.hpp"

namespace {

using engine::Vec3;

const engine::CameraFrustum kCamera{{0, 2.4f, -20}, engine::Quat::euler(11, 180, 0), 54, 9.0f / 16};
const Vec3 kSun = (engine::Quat::euler(38, 155, 0) * Vec3::forward()).normalized();

TEST(ShadowFit, EveryCornerOfTheShadowedViewIsInsideTheMap) {
    engine::ShadowFit fit = engine::fitShadow(kCamera, 0.3f, 60, kSun, 1024, 60);
    Vec3 corners[8];
    engine::frustumCorners(kCamera, 0.3f, 60, corners);
    for (Vec3 c : corners) {
        Vec3 p = fit.lightViewProj.transformPoint(c);
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1);
        EXPECT_GE(p.y, -1);
        EXPECT_LE(p.y, 1);
        EXPECT_GE(p.z, -1);
        EXPECT_LE(p.z, 1);
    }
}

TEST(ShadowFit, CastersTowardTheSunStillLandInTheMap) {
    engine::ShadowFit fit = engine::fitShadow(kCamera, 0.3f, 60, kSun, 1024, 60);
    Vec3 corners[8];
    engine::frustumCorners(kCamera, 0.3f, 60, corners);
    // 40 m up the sun's ray from a corner of the view: a tall tower outside the view still casts into it.
    Vec3 p = fit.lightViewProj.transformPoint(corners[4] - kSun * 40.0f);
    EXPECT_GE(p.z, -1);
}

TEST(ShadowFit, MovesInWholeTexelsAsTheCameraMoves) {
    engine::ShadowFit a = engine::fitShadow(kCamera, 0.3f, 60, kSun, 1024, 60);
    for (float step : {0.01f, 0.37f, 1.3f}) {
        engine::CameraFrustum moved = kCamera;
        moved.position += Vec3{step, 0, step * 0.5f};
        engine::ShadowFit b = engine::fitShadow(moved, 0.3f, 60, kSun, 1024, 60);
        ASSERT_FLOAT_EQ(a.texelSize, b.texelSize);
        // A fixed world point lands on the map's texel grid at the same fraction of a texel.
        const Vec3 probe{3, 0, -35};
        const float texelNdc = 2.0f / 1024;
        Vec3 pa = a.lightViewProj.transformPoint(probe), pb = b.lightViewProj.transformPoint(probe);
        const float shift = (pb.x - pa.x) / texelNdc;
        EXPECT_NEAR(shift, std::round(shift), 2e-2) << "step " << step;
    }
}

}  // namespace
