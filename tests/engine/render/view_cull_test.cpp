// The view volume keeps every instance that may reach the screen and drops those wholly outside
// it: behind the camera, past a side, beyond the far plane, at any scale of the placement.
#include "engine/render/view_cull.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::Vec3;

// A camera at the origin looking down +Z, 60 degrees high, square, seeing 1 to 100 m.
engine::ViewVolume volume() {
    return engine::ViewVolume::fromViewProjection(engine::Mat4::perspective(60, 1, 1, 100));
}

engine::InstanceData placedAt(Vec3 p, float scale = 1) {
    engine::InstanceData d{};
    const engine::Mat4 m = engine::Mat4::trs(p, engine::Quat::identity(), {scale, scale, scale});
    std::memcpy(d.model, m.m.data(), sizeof d.model);
    return d;
}

TEST(ViewCull, SpheresAgainstTheVolume) {
    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        bool shows;
    };
    // tan(30 deg) = 0.577: at 10 m the view reaches 5.77 m to each side.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 0.5f, true},
        {"behind the camera", {0, 0, -5}, 0.5f, false},
        {"past the right side", {9, 0, 10}, 0.5f, false},
        {"past the side but reaching in", {6.5f, 0, 10}, 1.0f, true},
        {"beyond the far plane", {0, 0, 120}, 5, false},
        {"before the near plane", {0, 0, 0.2f}, 0.1f, false},
        {"around the camera", {0, 0, 0}, 2, true},
        {"above the top", {0, 12, 10}, 1, false},
    };
    const engine::ViewVolume v = volume();
    for (const Case& c : cases) EXPECT_EQ(v.mayShowSphere(c.center, c.radius), c.shows) << c.what;
}

TEST(ViewCull, APlacementsScaleGrowsTheSphere) {
    const engine::ViewVolume v = volume();
    const engine::BoundingSphere unit{{0, 0, 0}, 1};
    // Centre 3 m past the side at 10 m: a unit mesh stays out, ten times its size reaches in.
    EXPECT_FALSE(engine::instanceMayShow(v, unit, placedAt({9, 0, 10})));
    EXPECT_TRUE(engine::instanceMayShow(v, unit, placedAt({9, 0, 10}, 10)));
}

TEST(ViewCull, AMeshOffItsOriginIsTestedWhereItsVerticesAre) {
    engine::Mesh m = engine::meshgen::box({1, 1, 1});
    for (auto& vert : m.vertices) vert.position = vert.position + Vec3{0, 0, 30};  // the box sits 30 m ahead
    const engine::BoundingSphere s = engine::boundingSphereOf(m);
    EXPECT_NEAR(s.center.z, 30, 1e-4f);
    EXPECT_NEAR(s.radius, 0.866f, 1e-3f);
    const engine::ViewVolume v = volume();
    EXPECT_TRUE(engine::instanceMayShow(v, s, placedAt({0, 0, -20})));   // its origin behind, the box ahead
    EXPECT_FALSE(engine::instanceMayShow(v, s, placedAt({0, 0, -40})));  // the box behind the camera too
}

TEST(ViewCull, AppendsOnlyTheInstancesThatMayShow) {
    engine::MeshBatch b;
    b.bounds = {{0, 0, 0}, 0.5f};
    b.instances = {placedAt({0, 0, 10}), placedAt({0, 0, -10}), placedAt({1, 1, 20})};
    std::vector<engine::InstanceData> out{placedAt({0, 0, 50})};  // an earlier batch's, kept
    EXPECT_EQ(engine::appendVisible(volume(), b, out), 2u);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[1].model[14], 10);
    EXPECT_FLOAT_EQ(out[2].model[14], 20);
}

}  // namespace
