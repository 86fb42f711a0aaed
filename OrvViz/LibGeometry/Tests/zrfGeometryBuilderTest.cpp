/*
 * Tests how the triangle builder breaks primitives into triangles and how it manages its vertices.
 * Strips, fans, quads and faces all end up in one triangle index list, which the tests compare
 * index by index, so winding and order count as well as shape. Other tests feed incomplete lists,
 * negative indices, ranges past the end and indices too big for 16 bits, and check both the assert
 * count and what is still emitted.
 */
#include "LibGeometry/zrfGeometryBuilderTriangles.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

using zrf::Array;
using zrf::GeometryBuilderTriangles;
using zrf::Vec3f;
using zrftest::AssertCounter;
using zrftest::makeArray;
using zrftest::toVector;

namespace {

typedef std::vector<unsigned int> UIntVec;

// Counts the quads that reach addQuad.
class QuadCountingBuilder : public GeometryBuilderTriangles
{
public:
    // Forwards to the base class after counting, so the quad still becomes triangles and both
    // effects can be checked.
    void addQuad(unsigned int i0, unsigned int i1, unsigned int i2, unsigned int i3) override
    {
        ++quadCount;
        GeometryBuilderTriangles::addQuad(i0, i1, i2, i3);
    }
    int quadCount = 0;
};

UIntVec iota(unsigned int count)
{
    UIntVec v(count);
    for (unsigned int i = 0; i < count; ++i) v[i] = i;
    return v;
}

} // namespace

// Each case runs on a fresh builder. In a strip every second triangle swaps two indices to keep
// the winding, as in (2, 1, 3). The quad strip reads its indices in pairs: 10 to 13 form the quad
// (10, 11, 13, 12), split into (10, 11, 13) and (10, 13, 12).
TEST(ZrfGeometryBuilder, DecomposesPrimitivesInOrder)
{
    struct Case
    {
        const char* name;
        void (*emit)(GeometryBuilderTriangles& b, const Array<unsigned int>& idx);
        UIntVec indices;
        UIntVec expected;
    };
    const Case cases[] = {
        {"strip of 3", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addTriangleStrip(i); },
         iota(3), {0, 1, 2}},
        {"strip of 5", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addTriangleStrip(i); },
         iota(5), {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {"fan of 5", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addTriangleFan(i); },
         iota(5), {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"quad strip of 6", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addQuadStrip(i); },
         {10, 11, 12, 13, 14, 15}, {10, 11, 13, 10, 13, 12, 12, 13, 15, 12, 15, 14}},
        {"face of 5", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addFace(i); },
         iota(5), {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"quads", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addQuads(i); },
         {4, 5, 6, 7}, {4, 5, 6, 4, 6, 7}},
        {"triangles", [](GeometryBuilderTriangles& b, const Array<unsigned int>& i) { b.addTriangles(i); },
         {3, 1, 2, 9, 8, 7}, {3, 1, 2, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        GeometryBuilderTriangles builder;
        c.emit(builder, *makeArray(c.indices));
        EXPECT_EQ(c.expected, toVector(*builder.triangles())) << c.name;
    }
}

// A face of four must go through the virtual addQuad, so that a derived builder can treat it as a
// quad.
TEST(ZrfGeometryBuilder, FaceOfFourReachesAddQuadOnce)
{
    QuadCountingBuilder builder;
    builder.addFace(*makeArray(iota(4)));
    EXPECT_EQ(1, builder.quadCount);
    EXPECT_EQ((UIntVec{0, 1, 2, 0, 2, 3}), toVector(*builder.triangles()));
}

TEST(ZrfGeometryBuilder, IncompleteListsAssertAndEmitWholePrimitivesOnly)
{
    AssertCounter asserts;
    GeometryBuilderTriangles builder;
    builder.addTriangles(*makeArray(iota(7)));
    EXPECT_EQ(iota(6), toVector(*builder.triangles()));
    EXPECT_EQ(2u, asserts.count()); // "numIndices % 3 == 0" and "3*numTriangles == numIndices"

    GeometryBuilderTriangles strip;
    // Six of the seven indices make two quads; the last has no partner and is ignored.
    strip.addQuadStrip(*makeArray(iota(7)));
    EXPECT_EQ((UIntVec{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}), toVector(*strip.triangles()));

    // Each list is one index short of its smallest primitive, so nothing is emitted.
    GeometryBuilderTriangles tooFew;
    tooFew.addTriangleFan(*makeArray(iota(2)));
    tooFew.addQuads(*makeArray(iota(3)));
    tooFew.addFace(*makeArray(iota(2)));
    EXPECT_EQ(0u, tooFew.triangles()->size());
}

TEST(ZrfGeometryBuilder, IntIndicesAcceptZeroAndSkipNegativeTriangles)
{
    AssertCounter asserts;
    GeometryBuilderTriangles builder;
    // Zero is a valid index. The triangle (1, -2, 3) is skipped as a whole with one assert, and
    // the one after it is still added.
    builder.addTriangles(*makeArray(std::vector<int>{5, 0, 0, 1, -2, 3, 4, 5, 6}));
    EXPECT_EQ((UIntVec{5, 0, 0, 4, 5, 6}), toVector(*builder.triangles()));
    EXPECT_EQ(1u, asserts.count());

    builder.addQuads(*makeArray(std::vector<int>{0, 1, 2, 3, 0, -1, 2, 3}));
    // The good quad adds six indices to the six already there; the one containing -1 adds none.
    EXPECT_EQ(12u, builder.triangles()->size());
    EXPECT_EQ(2u, asserts.count());
}

// addVertices returns the index of the first vertex it adds, which for an empty array is the
// current count. addTriangleByVertices appends three vertices of its own, here 10 to 12, and
// refers to those.
TEST(ZrfGeometryBuilder, AddsVerticesAfterExistingOnes)
{
    GeometryBuilderTriangles builder;
    Array<Vec3f> ten(10);
    for (size_t i = 0; i < 10; ++i) ten[i] = Vec3f(float(i), 0, 0);
    EXPECT_EQ(0u, builder.addVertices(ten));
    EXPECT_EQ(10u, builder.addVertices(Array<Vec3f>()));
    EXPECT_EQ(10u, builder.vertexCount());

    builder.addTriangleByVertices(Vec3f(1, 2, 3), Vec3f(4, 5, 6), Vec3f(7, 8, 9));
    EXPECT_EQ(13u, builder.vertexCount());
    EXPECT_EQ((UIntVec{10, 11, 12}), toVector(*builder.triangles()));
    EXPECT_EQ(Vec3f(4, 5, 6), (*builder.vertices())[11]);

    // The returned arrays are independent copies.
    zrf::ref<Array<Vec3f>> copy = builder.vertices();
    (*copy)[0] = Vec3f(-1, -1, -1);
    EXPECT_EQ(Vec3f(0, 0, 0), (*builder.vertices())[0]);
}

TEST(ZrfGeometryBuilder, TransformsOnlyTheNamedExistingVertices)
{
    GeometryBuilderTriangles builder;
    Array<Vec3f> vertices(5);
    for (size_t i = 0; i < 5; ++i) vertices[i] = Vec3f(float(i), 0, 0);
    builder.addVertices(vertices);
    const zrf::Mat4f move = zrf::Mat4f::fromTranslation(Vec3f(0, 0, 1));

    // Both ends of the range are included, so (3, 3) moves vertex 3 alone. With the first index
    // above the last, as in (4, 3), nothing moves.
    builder.transformVertexRange(3, 3, move);
    builder.transformVertexRange(4, 3, move);
    std::vector<Vec3f> v = toVector(*builder.vertices());
    EXPECT_EQ(Vec3f(3, 0, 1), v[3]);
    EXPECT_EQ(Vec3f(2, 0, 0), v[2]);
    EXPECT_EQ(Vec3f(4, 0, 0), v[4]);

    AssertCounter asserts;
    // A range running past the end asserts and is cut to the existing vertices, so vertex 4 moves.
    // One that starts beyond the end asserts and changes nothing.
    builder.transformVertexRange(4, 100, move);
    builder.transformVertexRange(50, 60, move);
    EXPECT_EQ(2u, asserts.count());
    v = toVector(*builder.vertices());
    EXPECT_EQ(5u, v.size());
    EXPECT_EQ(Vec3f(4, 0, 1), v[4]);
}

// 65535 is the largest index that fits in 16 bits. 65536 comes out as 0 and raises one assert,
// while the other indices of the triangle are unaffected.
TEST(ZrfGeometryBuilder, UShortTrianglesAssertWhenAnIndexDoesNotFit)
{
    GeometryBuilderTriangles small;
    small.addTriangle(0, 65535, 7);
    {
        AssertCounter asserts;
        EXPECT_EQ((std::vector<unsigned short>{0, 65535, 7}), toVector(*small.trianglesUShort()));
        EXPECT_EQ(0u, asserts.count());
    }

    GeometryBuilderTriangles large;
    large.addTriangle(65535, 65536, 1);
    AssertCounter asserts;
    EXPECT_EQ((std::vector<unsigned short>{65535, 0, 1}), toVector(*large.trianglesUShort()));
    EXPECT_EQ(1u, asserts.count());
}
