/*
 * Checks the generated arrow mesh by vertex position in the output, not just by its overall shape.
 * Each test lets an ArrowGenerator write into a GeometryBuilderTriangles and then reads the result
 * through a Mesh. The checks depend on a fixed emission order of shaft rings, shaft bottom disc,
 * head ring, apex and head base disc. A change of that order, or of the vertices per part,
 * therefore breaks the index ranges used here.
 */
#include "LibGeometry/zrfArrowGenerator.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using zrf::ArrowGenerator;
using zrf::GeometryBuilderTriangles;
using zrf::Vec3f;
using zrftest::Mesh;

namespace {

// Shaft: two rings and a bottom disc; head: ring, apex and base disc (slices n).
size_t arrowVertexCount(size_t n) { return (2*n + n + 1) + (n + 1 + n + 1); }
// Two triangles per slice for the shaft side and one each for the bottom disc, the cone and the
// head's base disc. With 20 slices that is 100 triangles on 103 vertices.
size_t arrowTriangleCount(size_t n) { return (2*n + n) + (n + n); }

// Distance from the z axis, the arrow's own axis; z is left out on purpose.
float radialDistance(const Vec3f& v) { return std::sqrt(v.x()*v.x() + v.y()*v.y()); }

} // namespace

TEST(ZrfArrowGenerator, DefaultArrowShape)
{
    GeometryBuilderTriangles builder;
    ArrowGenerator().generate(&builder);
    const Mesh mesh(builder);
    ASSERT_EQ(arrowVertexCount(20), mesh.vertices.size());
    EXPECT_EQ(arrowTriangleCount(20), mesh.triangleCount());

    // Shaft rings at z 0 and 0.75, then the bottom disc (centre and ring) at z 0.
    for (size_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(i < 20 ? 0.0f : 0.75f, mesh.vertices[i].z(), 1e-6f);
        EXPECT_NEAR(0.025f, radialDistance(mesh.vertices[i]), 1e-6f);
    }
    // The disc has 21 vertices, a centre and 20 ring points, at indices 40 to 60.
    for (size_t i = 40; i < 61; ++i) EXPECT_EQ(0.0f, mesh.vertices[i].z());

    // Head: base ring of radius 0.085 at z 0.75, the apex at (0, 0, 1), then its base disc.
    for (size_t i = 61; i < 81; ++i) {
        EXPECT_NEAR(0.75f, mesh.vertices[i].z(), 1e-6f);
        EXPECT_NEAR(0.085f, radialDistance(mesh.vertices[i]), 1e-6f);
    }
    EXPECT_EQ(Vec3f(0, 0, 1), mesh.vertices[81]);
    for (size_t i = 82; i < mesh.vertices.size(); ++i) EXPECT_NEAR(0.75f, mesh.vertices[i].z(), 1e-6f);

    for (unsigned int index : mesh.triangles) EXPECT_LT(index, mesh.vertices.size());
}

// Generates twice into one builder, so the second arrow starts at vertex 43 and triangle 40. Its
// vertices must equal the first arrow's and its indices must be shifted by 43; moving the wrong
// vertex range when placing the head would break the match.
TEST(ZrfArrowGenerator, SecondArrowIsCompleteAndMovesOnlyItsOwnHead)
{
    GeometryBuilderTriangles builder;
    ArrowGenerator generator;
    generator.setNumSlices(8);
    generator.generate(&builder);
    generator.generate(&builder);
    const Mesh mesh(builder);

    const size_t nv = arrowVertexCount(8);
    const size_t nt = arrowTriangleCount(8);
    ASSERT_EQ(2*nv, mesh.vertices.size());
    ASSERT_EQ(2*nt, mesh.triangleCount());
    for (size_t i = 0; i < nv; ++i) EXPECT_EQ(mesh.vertices[i], mesh.vertices[nv + i]) << i;
    for (size_t i = 0; i < 3*nt; ++i) EXPECT_EQ(mesh.triangles[i] + nv, mesh.triangles[3*nt + i]) << i;
}

// At relative length 1 the head takes up the whole arrow and the shaft is flat at z 0; at 0 the
// shaft reaches z 1 and the cone is flat there. The flattened part still emits its vertices, so
// indices such as 61 and 81 keep their meaning.
TEST(ZrfArrowGenerator, HeadLengthExtremes)
{
    {
        GeometryBuilderTriangles builder;
        ArrowGenerator generator;
        generator.setHeadRelativeLength(1.0f);
        generator.generate(&builder);
        const Mesh mesh(builder);
        for (size_t i = 0; i < 61; ++i) EXPECT_EQ(0.0f, mesh.vertices[i].z()); // shaft of height 0
        EXPECT_EQ(Vec3f(0, 0, 1), mesh.vertices[81]);
        EXPECT_EQ(0.0f, mesh.vertices[61].z());
    }
    {
        GeometryBuilderTriangles builder;
        ArrowGenerator generator;
        generator.setHeadRelativeLength(0.0f);
        generator.setShaftRelativeRadius(0.05f);
        generator.setHeadRelativeRadius(0.1f);
        generator.generate(&builder);
        const Mesh mesh(builder);
        EXPECT_NEAR(1.0f, mesh.vertices[20].z(), 1e-6f);
        EXPECT_NEAR(0.05f, radialDistance(mesh.vertices[20]), 1e-6f);
        for (size_t i = 61; i < mesh.vertices.size(); ++i) EXPECT_NEAR(1.0f, mesh.vertices[i].z(), 1e-6f);
        EXPECT_NEAR(0.1f, radialDistance(mesh.vertices[61]), 1e-6f);
    }
}
