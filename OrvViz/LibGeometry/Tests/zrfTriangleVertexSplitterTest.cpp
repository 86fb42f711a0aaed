/*
 * Checks that shared vertices are split where triangles meet at the crease angle or more, and kept
 * with a blended normal where the fold is smaller. The splitter takes the angle in radians, the
 * triangle indices and the positions. Its four results belong together: triangleIndices() refers
 * to output vertices, vertexArray() and vertexNormals() hold their data, and
 * perVertexOriginalIndices() leads each one back to its input vertex. square() and FOLDED_PAIR
 * supply the common input.
 */
#include "LibGeometry/zrfTriangleVertexSplitter.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using zrf::Array;
using zrf::TriangleVertexSplitter;
using zrf::Vec3f;
using zrftest::AssertCounter;
using zrftest::makeArray;
using zrftest::toVector;

namespace {

typedef std::vector<unsigned int> UIntVec;

const double DEGREE = 3.141592653589793/180.0;
const UIntVec FOLDED_PAIR = {0, 1, 2, 2, 1, 3};

// Two triangles (0,1,2) and (2,1,3), flat in z = 0 or folded by 90 degrees along edge 1-2.
zrf::ref<Array<Vec3f>> square(bool folded)
{
    std::vector<Vec3f> v = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0), Vec3f(9, 9, 9)};
    // Puts vertex 3 straight above (0.5, 0.5, 0), the middle of edge 1-2, at its former distance
    // sqrt(0.5). The second triangle then stands upright, with normal (-1, -1, 0)/sqrt(2). Vertex
    // 4 at (9, 9, 9) belongs to neither triangle.
    if (folded) v[3] = Vec3f(0.5f, 0.5f, std::sqrt(0.5f));
    return new Array<Vec3f>(v);
}

void expectSamePoint(const Vec3f& expected, const Vec3f& actual)
{
    EXPECT_NEAR(expected.x(), actual.x(), 1e-6f);
    EXPECT_NEAR(expected.y(), actual.y(), 1e-6f);
    EXPECT_NEAR(expected.z(), actual.z(), 1e-6f);
}

} // namespace

TEST(ZrfTriangleVertexSplitter, SplitsVerticesAcrossCreases)
{
    const Vec3f up(0, 0, 1);
    const Vec3f side = Vec3f(-1, -1, 0).normalized();
    // In a split result the second triangle gets vertices 3, 4, 5, whose originals are 2, 1, 3.
    // The crease test is strict: at 0 degrees even flat neighbours split, as their angle of 0 is
    // not below the limit. In the 100 degree case vertices 1 and 2 stay shared and take the
    // normalised sum of both normals, while 0 and 3 keep that of their one triangle.
    const struct
    {
        const char* name;
        bool folded;
        double creaseDegrees;
        UIntVec triangles;
        UIntVec original;
        std::vector<Vec3f> normals;
    } cases[] = {
        {"flat", false, 1, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}, {up, up, up, up}},
        {"flat at exactly the crease angle", false, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3},
         {up, up, up, up, up, up}},
        {"fold beyond crease", true, 30, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3}, {up, up, up, side, side, side}},
        {"fold within crease", true, 100, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3},
         {up, (up + side).normalized(), (up + side).normalized(), side}},
    };
    for (const auto& c : cases) {
        zrf::ref<Array<Vec3f>> vertices = square(c.folded);
        zrf::ref<Array<unsigned int>> indices = makeArray(FOLDED_PAIR);
        TriangleVertexSplitter splitter(c.creaseDegrees*DEGREE, *indices, *vertices);

        EXPECT_EQ(c.triangles, toVector(*splitter.triangleIndices())) << c.name;
        EXPECT_EQ(c.original, toVector(*splitter.perVertexOriginalIndices())) << c.name;
        const std::vector<Vec3f> positions = toVector(*splitter.vertexArray());
        const std::vector<Vec3f> normals = toVector(*splitter.vertexNormals());
        // These sizes are checked with ASSERT because the loop below indexes the expected and
        // actual arrays together.
        ASSERT_EQ(c.original.size(), positions.size()) << c.name;
        ASSERT_EQ(c.normals.size(), normals.size()) << c.name;
        for (size_t i = 0; i < positions.size(); ++i) {
            // Positions must be exact copies of the input; only the computed normals get a
            // tolerance.
            EXPECT_EQ((*vertices)[c.original[i]], positions[i]) << c.name << " vertex " << i;
            expectSamePoint(c.normals[i], normals[i]);
        }
    }
}

TEST(ZrfTriangleVertexSplitter, DegenerateTriangleJoinsOnlyForObtuseCreaseAngles)
{
    // Triangle 1 (0, 1, 4) is degenerate: its corners are collinear.
    std::vector<Vec3f> v = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(1, 1, 0), Vec3f(2, 0, 0)};
    zrf::ref<Array<Vec3f>> vertices = new Array<Vec3f>(v);
    zrf::ref<Array<unsigned int>> indices = makeArray(UIntVec{0, 1, 2, 0, 1, 4});

    TriangleVertexSplitter sharp(30*DEGREE, *indices, *vertices);
    EXPECT_EQ((UIntVec{0, 1, 2, 3, 4, 5}), toVector(*sharp.triangleIndices()));
    // Vertex 5 belongs to the degenerate triangle alone, which has no direction to offer, so its
    // normal is the zero vector and not NaN.
    EXPECT_EQ(Vec3f(0, 0, 0), (*sharp.vertexNormals())[5]);

    // A zero normal has dot product 0 with any other, just like a 90 degree fold. That fits
    // joining at 100 degrees and splitting at 30. Corners 0 and 1 are then shared, and input
    // vertex 4 becomes output vertex 3.
    TriangleVertexSplitter obtuse(100*DEGREE, *indices, *vertices);
    EXPECT_EQ((UIntVec{0, 1, 2, 0, 1, 3}), toVector(*obtuse.triangleIndices()));
}

TEST(ZrfTriangleVertexSplitter, EdgeCases)
{
    zrf::ref<Array<Vec3f>> vertices = square(false);

    // Vertex 4 is used by no triangle and gets no output vertex; results are made once.
    zrf::ref<Array<unsigned int>> indices = makeArray(FOLDED_PAIR);
    TriangleVertexSplitter splitter(30*DEGREE, *indices, *vertices);
    // Holding this reference keeps the first array alive, so a newly made one could not turn up at
    // the same address and pass the comparison.
    zrf::ref<Array<unsigned int>> first = splitter.triangleIndices();
    EXPECT_EQ(first.p(), splitter.triangleIndices().p());
    EXPECT_EQ(4u, splitter.vertexArray()->size());

    Array<unsigned int> none;
    TriangleVertexSplitter empty(30*DEGREE, none, *vertices);
    EXPECT_EQ(0u, empty.triangleIndices()->size());
    EXPECT_EQ(0u, empty.vertexArray()->size());
    EXPECT_EQ(0u, empty.vertexNormals()->size());
    EXPECT_EQ(0u, empty.perVertexOriginalIndices()->size());

    AssertCounter asserts;
    // A triangle with a bad corner and a trailing partial triangle are left out of the output.
    zrf::ref<Array<unsigned int>> bad = makeArray(UIntVec{0, 1, 2, 2, 1, 77, 0, 1});
    TriangleVertexSplitter badSplitter(30*DEGREE, *bad, *vertices);
    EXPECT_EQ((UIntVec{0, 1, 2}), toVector(*badSplitter.triangleIndices()));
    // Only the corners of the one good triangle get output vertices.
    EXPECT_EQ(3u, badSplitter.vertexArray()->size());
    EXPECT_EQ((UIntVec{0, 1, 2}), toVector(*badSplitter.perVertexOriginalIndices()));
    // One bad and one partial triangle, two assertions. Read after the accessors have run and
    // before the next splitter can add to the count.
    EXPECT_EQ(2u, asserts.count());

    zrf::ref<Array<unsigned int>> onlyBad = makeArray(UIntVec{0, 1, 99});
    TriangleVertexSplitter onlyBadSplitter(30*DEGREE, *onlyBad, *vertices);
    EXPECT_EQ(0u, onlyBadSplitter.triangleIndices()->size());
    EXPECT_EQ(0u, onlyBadSplitter.vertexArray()->size());
}
