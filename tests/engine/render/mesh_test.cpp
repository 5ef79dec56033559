// Mesh generation: the bounds each primitive promises, outward winding, sane indices and normals,
// placement by append, and unique ids from share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/math/quat.hpp"
#include "engine/render/mesh.hpp"

namespace {

using engine::Mesh;
using engine::Vec3;

// One primitive: how to make it and the bounds it must fill. It holds a function, so each test
// builds its own mesh.
struct PrimitiveCase {
    std::string name;
    std::function<Mesh()> make;
    Vec3 min, max;
    bool closed;  // a solid whose triangles must all face away from its centre
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter. Without
// it a failure would show the struct as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Compares each axis within 1e-4, since round shapes get their extremes from sines and cosines.
// The text tells which corner failed.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

TEST_P(PrimitiveTest, BoundsMatchTheRequestedSize) {
    const PrimitiveCase& c = GetParam();
    engine::Bounds b = c.make().bounds();
    expectNear(b.min, c.min, "min");
    expectNear(b.max, c.max, "max");
}

TEST_P(PrimitiveTest, IndicesFormTrianglesOverExistingVerticesWithUnitNormals) {
    Mesh m = GetParam().make();
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    // Stops at the first bad index, since such an index would make the mesh read past its
    // vertices.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.length(), 1.0f, 1e-3f);
}

TEST_P(PrimitiveTest, TrianglesWindCounterClockwiseSeenFromOutside) {
    // The renderer culls by this winding; a flipped primitive would show its inside.
    const PrimitiveCase& c = GetParam();
    Mesh m = c.make();
    // Works as the inside point because the closed shapes in the table are convex, so every outer
    // face looks away from it.
    const Vec3 center = m.bounds().center();
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position;
        Vec3 d = m.vertices[m.indices[i + 2]].position;
        Vec3 n = engine::cross(b - a, d - a);
        // The cross product is twice the triangle's area in length. A triangle without area has no
        // direction, and its zero product would be counted as wrong below.
        if (n.sqrLength() < 1e-12f) continue;  // degenerate slivers at poles
        // The plane is flat and its centre lies in it, so the direction from the centre would be
        // at right angles to the normal and say nothing. It is checked against up instead.
        Vec3 outward = c.closed ? (a + b + d) / 3.0f - center : Vec3::up();
        if (engine::dot(n, outward) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// The expected bounds show that sizes are full extents centred on the origin: the capsule of
// height 2 runs from -1 to 1 with its caps included. The last argument turns each row's name into
// the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"box", [] { return engine::meshgen::box({2, 4, 6}); }, {-1, -2, -3}, {1, 2, 3}, true},
                      PrimitiveCase{"sphere", [] { return engine::meshgen::sphere(0.5f, 16, 12); }, {-0.5f, -0.5f, -0.5f},
                                    {0.5f, 0.5f, 0.5f}, true},
                      PrimitiveCase{"capsule", [] { return engine::meshgen::capsule(0.25f, 2, 16); }, {-0.25f, -1, -0.25f},
                                    {0.25f, 1, 0.25f}, true},
                      PrimitiveCase{"cylinder", [] { return engine::meshgen::cylinder(1, 3, 16); }, {-1, -1.5f, -1},
                                    {1, 1.5f, 1}, true},
                      PrimitiveCase{"cone", [] { return engine::meshgen::cone(1, 2, 16); }, {-1, -1, -1}, {1, 1, 1}, true},
                      PrimitiveCase{"plane", [] { return engine::meshgen::plane(4, 2, 3); }, {-2, 0, -1}, {2, 0, 1}, false}),
    [](const auto& info) { return info.param.name; });

TEST(MeshAppend, PlacesTheCopyByTheMatrixAndTintsIt) {
    Mesh m;
    // Scaling comes first, then the turn, then the move. The doubled x side ends up along z as -1
    // to 1, while x keeps a width of 1 around 10.
    m.append(engine::meshgen::box({1, 1, 1}), engine::Mat4::trs({10, 0, 0}, engine::Quat::euler(0, 90, 0), {2, 1, 1}),
             {0.5f, 1, 1, 1});
    engine::Bounds b = m.bounds();
    // Scaled along its own x, then turned 90 degrees: the long side lies along world z.
    expectNear(b.min, {9.5f, -0.5f, -1}, "min");
    expectNear(b.max, {10.5f, 0.5f, 1}, "max");
    for (const auto& v : m.vertices) EXPECT_FLOAT_EQ(v.color.r, 0.5f);
}

// Both boxes number their vertices from zero, so the appended indices must be raised by the old
// vertex count. Otherwise the second box would draw the first one's corners again.
TEST(MeshAppend, KeepsEarlierTrianglesAndOffsetsTheNewIndices) {
    Mesh m = engine::meshgen::box({1, 1, 1});
    const size_t vertices = m.vertices.size(), indices = m.indices.size();
    m.append(engine::meshgen::box({1, 1, 1}), engine::Mat4::identity());
    ASSERT_EQ(m.indices.size(), indices * 2);
    for (size_t i = indices; i < m.indices.size(); ++i) EXPECT_GE(m.indices[i], vertices);
}

// The two boxes are equal in shape, so the id has to come from the act of sharing and not from the
// content. Zero is not handed out.
TEST(MeshShare, GivesEveryMeshItsOwnId) {
    auto a = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
    auto b = engine::meshgen::share(engine::meshgen::box({1, 1, 1}));
    EXPECT_NE(a->id, 0u);
    EXPECT_NE(a->id, b->id);
}

}  // namespace
