/*
 * Exercises GeometryUtils: shape creation, geometric queries, projection and index processing.
 * Shape tests run a create function on a builder, copy the result into a Mesh and check counts,
 * winding and index ranges; the table-driven ones hold the create call in a std::function so that
 * one loop serves a whole table. QuadRecorder listens in on addQuad where the quads themselves
 * matter. Calls expected to fail an assertion run while an AssertCounter is alive, so the failure
 * is counted and the test goes on.
 */
#include "LibGeometry/zrfGeometryUtils.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using zrf::Array;
using zrf::GeometryBuilderTriangles;
using zrf::GeometryUtils;
using zrf::Vec3d;
using zrf::Vec3f;
using zrftest::AssertCounter;
using zrftest::makeArray;
using zrftest::Mesh;
using zrftest::toVector;

namespace {

typedef std::vector<unsigned int> UIntVec;

void expectNear(const Vec3f& expected, const Vec3f& actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// Records the quads that reach addQuad.
class QuadRecorder : public GeometryBuilderTriangles
{
public:
    // Keeps the corner order as passed, then forwards. Without the forwarding, the quads would be
    // recorded but never reach the builder's own triangles.
    void addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3) override
    {
        quads.push_back({i0, i1, i2, i3});
        GeometryBuilderTriangles::addQuad(i0, i1, i2, i3);
    }
    std::vector<UIntVec> quads;
};

// Number of triangles whose normal points away from the given interior point.
size_t countFacingAwayFrom(const Mesh& mesh, const Vec3f& inside)
{
    size_t count = 0;
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const Vec3f n = zrftest::triangleNormal(mesh.vertices, mesh.triangles, t);
        // Seen from inside a convex solid, the vector to a face's centroid has a positive dot
        // product with the outward normal. The strict comparison leaves out a triangle of zero
        // area, whose normal is the zero vector, so a count equal to triangleCount() also rules
        // out degenerate triangles.
        if (n.dot(zrftest::triangleCentroid(mesh.vertices, mesh.triangles, t) - inside) > 0.0f) ++count;
    }
    return count;
}

} // namespace

TEST(ZrfGeometryUtils, DiscOfFourSlices)
{
    GeometryBuilderTriangles builder;
    GeometryUtils::createDisc(1.0, 4, &builder);
    const Mesh mesh(builder);

    ASSERT_EQ(5u, mesh.vertices.size());
    // Centre first, then the rim from (0, 1, 0), counter-clockwise as seen from +z.
    const Vec3f expected[] = {Vec3f(0, 0, 0), Vec3f(0, 1, 0), Vec3f(-1, 0, 0), Vec3f(0, -1, 0), Vec3f(1, 0, 0)};
    for (size_t i = 0; i < 5; ++i) expectNear(expected[i], mesh.vertices[i]);
    // Each triangle starts at the centre and takes the rim backwards. For 0, 1, 4 the cross
    // product of (0, 1, 0) and (1, 0, 0) has z = -1, so the disc faces -z.
    EXPECT_EQ((UIntVec{0, 1, 4, 0, 4, 3, 0, 3, 2, 0, 2, 1}), mesh.triangles);
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        EXPECT_LT(zrftest::triangleNormal(mesh.vertices, mesh.triangles, t).z(), 0.0f);
    }
}

TEST(ZrfGeometryUtils, ShapeVertexAndTriangleCounts)
{
    struct Case
    {
        const char* name;
        std::function<void(GeometryBuilderTriangles*)> create;
        size_t vertices;
        size_t triangles;
    };
    // The counts follow from rings and fans. Multiband 8x3 has a centre plus three rings of 8, so
    // 25 vertices, and 8 + 2*16 = 40 triangles. Sphere 8x4 has two poles plus three rings of 8, so
    // 26 vertices, and two fans of 8 plus two bands of 16, so 48 triangles. The cone's wall shares
    // no vertices with its base disc: 8 + 1 + 9 = 18, or 8 + 8 + 9 = 25 with an apex per slice.
    const Case cases[] = {
        {"disc 8", [](GeometryBuilderTriangles* b) { GeometryUtils::createDisc(1.0, 8, b); }, 9, 8},
        {"ring disc 8", [](GeometryBuilderTriangles* b) { GeometryUtils::createDisc(2.0, 1.0, 8, b); }, 16, 16},
        {"multiband 8x3", [](GeometryBuilderTriangles* b) { GeometryUtils::createMultibandDisc(1.0, 8, 3, b); }, 25,
         40},
        {"box", [](GeometryBuilderTriangles* b) { GeometryUtils::createBox(Vec3f(0, 0, 0), Vec3f(1, 1, 1), b); }, 24,
         12},
        {"sphere 4x2", [](GeometryBuilderTriangles* b) { GeometryUtils::createSphere(1.0, 4, 2, b); }, 6, 8},
        {"sphere 8x4", [](GeometryBuilderTriangles* b) { GeometryUtils::createSphere(1.0, 8, 4, b); }, 26, 48},
        {"cone single apex",
         [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 2, 8, true, true, true, b); }, 18, 16},
        {"cone apex per slice",
         [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 2, 8, true, true, false, b); }, 25, 16},
        {"cylinder 2 segments",
         [](GeometryBuilderTriangles* b) {
             // Two segments need three rings of 8, and each cap brings its own 9 vertices: 24 + 18
             // = 42. The side has 32 triangles and each cap 8.
             GeometryUtils::createObliqueCylinder(1, 1, 2, 0, 0, 8, true, true, true, 2, b);
         },
         42, 48},
        {"open cylinder no segments",
         [](GeometryBuilderTriangles* b) {
             GeometryUtils::createObliqueCylinder(1, 1, 2, 0, 0, 8, true, false, false, 0, b);
         },
         0, 0},
        {"flat cylinder 2 segments",
         [](GeometryBuilderTriangles* b) {
             // Flat shading needs one normal per face, so the side quads share no vertices: 16
             // quads with 4 each, plus 18 for the caps, give 82.
             GeometryUtils::createObliqueCylinderFlatShading(1, 1, 2, 0, 0, 8, true, true, true, 2, b);
         },
         82, 48},
        {"patch 3x2",
         [](GeometryBuilderTriangles* b) {
             // Here 3 and 2 count cells, so there are 4*3 = 12 vertices and 6 quads.
             GeometryUtils::createPatch(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), 3, 2, b);
         },
         12, 12},
    };
    for (const Case& c : cases) {
        GeometryBuilderTriangles builder;
        c.create(&builder);
        const Mesh mesh(builder);
        EXPECT_EQ(c.vertices, mesh.vertices.size()) << c.name;
        EXPECT_EQ(c.triangles, mesh.triangleCount()) << c.name;
        for (unsigned int index : mesh.triangles) EXPECT_LT(index, mesh.vertices.size()) << c.name;
    }
}

TEST(ZrfGeometryUtils, ClosedSolidsFaceOutwards)
{
    const struct
    {
        const char* name;
        std::function<void(GeometryBuilderTriangles*)> create;
        Vec3f inside;
    } cases[] = {
        {"box", [](GeometryBuilderTriangles* b) { GeometryUtils::createBox(Vec3f(0, 0, 0), Vec3f(1, 2, 3), b); },
         Vec3f(0.5f, 1, 1.5f)},
        {"box by centre", [](GeometryBuilderTriangles* b) { GeometryUtils::createBox(Vec3f(5, 5, 5), 1, 2, 3, b); },
         Vec3f(5, 5, 5)},
        {"sphere", [](GeometryBuilderTriangles* b) { GeometryUtils::createSphere(2.0, 16, 8, b); }, Vec3f(0, 0, 0)},
        {"cylinder",
         [](GeometryBuilderTriangles* b) {
             GeometryUtils::createObliqueCylinder(1, 0.5f, 2, 0, 0, 12, true, true, true, 3, b);
         },
         Vec3f(0, 0, 1)},
        {"flat cylinder",
         [](GeometryBuilderTriangles* b) {
             GeometryUtils::createObliqueCylinderFlatShading(1, 0.5f, 2, 0, 0, 12, true, true, true, 3, b);
         },
         Vec3f(0, 0, 1)},
        {"cone", [](GeometryBuilderTriangles* b) { GeometryUtils::createCone(1, 2, 12, true, true, true, b); },
         Vec3f(0, 0, 0.5f)},
    };
    for (const auto& c : cases) {
        GeometryBuilderTriangles builder;
        c.create(&builder);
        const Mesh mesh(builder);
        EXPECT_EQ(mesh.triangleCount(), countFacingAwayFrom(mesh, c.inside)) << c.name;
    }
}

TEST(ZrfGeometryUtils, ShapesAppendAfterExistingVertices)
{
    GeometryBuilderTriangles builder;
    GeometryUtils::createBox(Vec3f(0, 0, 0), Vec3f(1, 1, 1), &builder);
    GeometryUtils::createDisc(1.0, 6, &builder);
    GeometryUtils::createSphere(1.0, 5, 3, &builder);
    const Mesh mesh(builder);

    // Box: triangles 0-11 on vertices 0-23; disc: 6 triangles on 24-30; sphere: the rest on 31 on.
    for (size_t i = 0; i < 36; ++i) EXPECT_LT(mesh.triangles[i], 24u);
    // The box fills 12*3 = 36 index positions and the disc the next 6*3 = 18, up to 54. A shape
    // that ignored the vertices already in the builder would fail the lower bound.
    for (size_t i = 36; i < 54; ++i) {
        EXPECT_GE(mesh.triangles[i], 24u);
        EXPECT_LT(mesh.triangles[i], 31u);
    }
    for (size_t i = 54; i < mesh.triangles.size(); ++i) EXPECT_GE(mesh.triangles[i], 31u);
    EXPECT_EQ(31u + 5*2 + 2, mesh.vertices.size());
}

TEST(ZrfGeometryUtils, CylinderSidesOutwardAndInwardAreReversedQuads)
{
    QuadRecorder outward;
    QuadRecorder inward;
    GeometryUtils::createObliqueCylinder(1, 1, 1, 0, 0, 6, true, false, false, 2, &outward);
    GeometryUtils::createObliqueCylinder(1, 1, 1, 0, 0, 6, false, false, false, 2, &inward);
    // Six slices times two segments. The ASSERT form ends the test here on a mismatch, before the
    // loop reads quads that do not exist.
    ASSERT_EQ(12u, outward.quads.size());
    ASSERT_EQ(12u, inward.quads.size());
    EXPECT_EQ(18u, outward.vertexCount());

    for (size_t q = 0; q < 12; ++q) {
        UIntVec reversed(inward.quads[q].rbegin(), inward.quads[q].rend());
        bool isRotation = false;
        // The same face may start at any of its four corners, so the reversed quad is turned one
        // step at a time and compared after each step. The fourth turn restores the unturned
        // order, so that start is covered too.
        for (int r = 0; r < 4 && !isRotation; ++r) {
            std::rotate(reversed.begin(), reversed.begin() + 1, reversed.end());
            isRotation = reversed == outward.quads[q];
        }
        EXPECT_TRUE(isRotation) << "quad " << q;
    }
}

TEST(ZrfGeometryUtils, ObliqueCylinderTopDiscSitsOnTheShiftedTopAndFacesUp)
{
    GeometryBuilderTriangles builder;
    GeometryUtils::createObliqueCylinder(1, 0.5f, 2, 0.5f, 0.25f, 8, true, false, true, 1, &builder);
    const Mesh mesh(builder);
    // Two rings of 8, then the top disc: centre first.
    ASSERT_EQ(16u + 9u, mesh.vertices.size());
    expectNear(Vec3f(0.5f, 0.25f, 2), mesh.vertices[16]);
    // Vertex 8 opens the upper ring in the +y direction, at (0.5, 0.75, 2); taking the radius 0.5
    // off y must lead back to the shifted centre.
    expectNear(Vec3f(0.5f, 0.25f, 2), mesh.vertices[8] + Vec3f(0, -0.5f, 0));
    for (size_t i = 17; i < 25; ++i) EXPECT_NEAR(0.5f, (mesh.vertices[i] - mesh.vertices[16]).length(), 1e-6f);
    // The 8 side quads make triangles 0 to 15. The rest belong to the top disc, which must face
    // +z, opposite to a plain createDisc.
    for (size_t t = 16; t < mesh.triangleCount(); ++t) {
        EXPECT_GT(zrftest::triangleNormal(mesh.vertices, mesh.triangles, t).z(), 0.0f);
    }
}

TEST(ZrfGeometryUtils, PatchTessellation)
{
    Array<unsigned int> quads;
    // Here 3 and 2 count points, not cells as in createPatch: the rows 10, 11, 12 and 13, 14, 15
    // give two quads.
    GeometryUtils::tesselatePatchAsQuads(3, 2, 10, true, &quads);
    EXPECT_EQ((UIntVec{13, 10, 11, 14, 14, 11, 12, 15}), toVector(quads));
    // The array is not cleared, so 8 more indices are appended; those from position 8 on show the
    // opposite winding.
    GeometryUtils::tesselatePatchAsQuads(3, 2, 10, false, &quads);
    EXPECT_EQ(16u, quads.size());
    EXPECT_EQ((UIntVec{10, 13, 14, 11}), UIntVec(quads.ptr() + 8, quads.ptr() + 12));

    Array<unsigned int> triangles;
    GeometryUtils::tesselatePatchAsTriangles(2, 2, 0, true, &triangles);
    EXPECT_EQ((UIntVec{2, 0, 1, 2, 1, 3}), toVector(triangles));

    AssertCounter asserts;
    // A single column of points spans no cell: the call asserts once and leaves the 6 earlier
    // indices in place.
    GeometryUtils::tesselatePatchAsTriangles(1, 5, 0, true, &triangles);
    EXPECT_EQ(6u, triangles.size());
    EXPECT_EQ(1u, asserts.count());
}

TEST(ZrfGeometryUtils, QuadConvexityAndNormals)
{
    const Vec3f a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    EXPECT_TRUE(GeometryUtils::isConvexQuad(a, b, c, d));
    // (0.25, 0.25) lies inside triangle a, b, d, which makes that corner reflex.
    EXPECT_FALSE(GeometryUtils::isConvexQuad(a, b, Vec3f(0.25f, 0.25f, 0), d)); // dart
    EXPECT_FALSE(GeometryUtils::isConvexQuad(a, b, Vec3f(2, 0, 0), d));        // three collinear corners

    EXPECT_EQ(Vec3f(0, 0, 1), GeometryUtils::quadNormal(a, b, c, d));
    EXPECT_EQ(Vec3f(0, 0, 0), GeometryUtils::quadNormal(a, a, a, a));

    Array<Vec3f> vertices(5);
    vertices[0] = a;
    vertices[1] = b;
    vertices[2] = c;
    vertices[3] = d;
    vertices[4] = Vec3f(0.5f, 1.5f, 0);
    // Vertex 4 lies above the edge between 2 and 3, so it has to come between them for a
    // counter-clockwise outline.
    const unsigned int pentagon[] = {0, 1, 2, 4, 3};
    EXPECT_EQ(Vec3f(0, 0, 1), GeometryUtils::polygonNormal(vertices, pentagon, 5));
    const unsigned int clockwise[] = {3, 2, 1, 0};
    EXPECT_EQ(Vec3f(0, 0, -1), GeometryUtils::polygonNormal(vertices, clockwise, 4));
    EXPECT_EQ(Vec3f(0, 0, 0), GeometryUtils::polygonNormal(vertices, pentagon, 0));

    AssertCounter asserts;
    const unsigned int bad[] = {0, 1, 9};
    EXPECT_EQ(Vec3f(0, 0, 0), GeometryUtils::polygonNormal(vertices, bad, 3));
    EXPECT_EQ(1u, asserts.count());
}

TEST(ZrfGeometryUtils, ProjectsToWindowCoordinates)
{
    Vec3d out(7, 7, 7);
    EXPECT_TRUE(GeometryUtils::project(zrf::Mat4d(), zrf::Vec2i(0, 0), zrf::Vec2ui(100, 50), Vec3d(0, 0, 0), &out));
    EXPECT_EQ(Vec3d(50, 25, 0.5), out);
    // x = 10 + 100*(1 + 1)/2 = 110, y = 20 + 50*(-1 + 1)/2 = 20 and depth (1 + 1)/2 = 1.
    EXPECT_TRUE(GeometryUtils::project(zrf::Mat4d(), zrf::Vec2i(10, 20), zrf::Vec2ui(100, 50), Vec3d(1, -1, 1), &out));
    EXPECT_EQ(Vec3d(110, 20, 1), out);

    zrf::Mat4d noW;
    // With the whole bottom row zero, w is 0 for every point and cannot be divided by. The call
    // must return false and leave the preset 7s in out.
    noW(3, 3) = 0.0;
    out.set(7, 7, 7);
    EXPECT_FALSE(GeometryUtils::project(noW, zrf::Vec2i(0, 0), zrf::Vec2ui(100, 50), Vec3d(1, 2, 3), &out));
    EXPECT_EQ(Vec3d(7, 7, 7), out);
}

TEST(ZrfGeometryUtils, RemovesUnusedVertices)
{
    zrf::ref<Array<unsigned int>> indices = makeArray(UIntVec{5, 2, 7, 2, 7, 9});
    Array<unsigned int> newIndices;
    Array<unsigned int> mapping;
    GeometryUtils::removeUnusedVertices(*indices, &newIndices, &mapping, 10);
    // mapping leads from new to old index, in ascending order of the old one and not in order of
    // first use: 5 opens the input but becomes 1.
    EXPECT_EQ((UIntVec{2, 5, 7, 9}), toVector(mapping));
    EXPECT_EQ((UIntVec{1, 0, 2, 0, 2, 3}), toVector(newIndices));

    // Empty input and a zero vertex count leave the outputs as they are.
    GeometryUtils::removeUnusedVertices(Array<unsigned int>(), &newIndices, &mapping, 10);
    GeometryUtils::removeUnusedVertices(*indices, &newIndices, &mapping, 0);
    EXPECT_EQ(4u, mapping.size());
    EXPECT_EQ(6u, newIndices.size());
}

TEST(ZrfGeometryUtils, UnusedVertexRemovalDropsBadAndPartialTriangles)
{
    AssertCounter asserts;
    // Triangles with a bad corner and the trailing partial triangle are left out; no UNDEFINED_UINT
    // corner reaches the output.
    zrf::ref<Array<unsigned int>> indices = makeArray(UIntVec{1, 12, 0, 4, 3, 1, 3, 4000000000u, 1, 2, 4});
    Array<unsigned int> newIndices;
    Array<unsigned int> mapping;
    GeometryUtils::removeUnusedVertices(*indices, &newIndices, &mapping, 5);
    // Three triangles are dropped, counting the partial one, yet only two assertions are raised:
    // the number of assertions is not the number of dropped triangles.
    EXPECT_EQ(2u, asserts.count());
    // Only 4, 3, 1 survives. Vertices 0 and 2 occur solely in dropped triangles and get no slot,
    // so old 4, 3, 1 become 2, 1, 0.
    EXPECT_EQ((UIntVec{1, 3, 4}), toVector(mapping));
    EXPECT_EQ((UIntVec{2, 1, 0}), toVector(newIndices));

    // Nothing usable: both outputs empty.
    GeometryUtils::removeUnusedVertices(*makeArray(UIntVec{7, 0, 1}), &newIndices, &mapping, 5);
    // Unlike empty input, which leaves the outputs alone, this call replaces the results of the
    // one before.
    EXPECT_EQ(0u, mapping.size());
    EXPECT_EQ(0u, newIndices.size());
}
