/*
 * Checks the geometry operations of DrawableGeo and its builder on small meshes whose results can
 * be worked out by hand: ray picking, conversion to and from face lists, index narrowing, normals,
 * welding, transforming and merging. The helpers turn literal lists into arrays and read index
 * sets back as plain vectors, so 16-bit, 32-bit and scoped sets compare the same way. Several
 * tests also look at what an operation must leave alone, such as arrays shared with the caller or
 * existing primitive sets. Where triangles name vertices that do not exist, a log capture opened
 * beforehand checks that they are reported in one message.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfHitDetailDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zrf;

namespace {

ref<Array<Vec3f>> makeVertices(std::initializer_list<Vec3f> points)
{
    return new Array<Vec3f>(std::vector<Vec3f>(points));
}

// Callers name T explicitly, since a list such as {0, 1, 2} would otherwise deduce int and give an
// array type the primitive sets do not take.
template <typename T>
ref<Array<T>> makeArray(std::initializer_list<T> values)
{
    return new Array<T>(std::vector<T>(values));
}

std::vector<unsigned int> toVector(const Array<unsigned int>& array)
{
    return std::vector<unsigned int>(array.ptr(), array.ptr() + array.size());
}

// Reads through the base class, so the result holds vertex indices whatever the storage width; for
// a scoped set these are the indices inside its scope.
std::vector<unsigned int> setIndices(const PrimitiveSet& set)
{
    std::vector<unsigned int> indices;
    for (size_t i = 0; i < set.indexCount(); ++i) indices.push_back(set.index(i));
    return indices;
}

// The ray carries no point and line data, so as built here it can hit triangles but not points or
// lines.
Ray makeRay(const Vec3d& origin, const Vec3d& direction)
{
    Ray ray;
    ray.setOrigin(origin);
    ray.setDirection(direction);
    return ray;
}

// Two triangles in the z = 0 plane sharing the edge x = 1, one in each of two sets.
ref<DrawableGeo> makeTwoSetGeo()
{
    // The first set holds face 0 with 16-bit indices. The second holds faces 1 (vertices 1, 4, 2)
    // and 2 (vertices 1, 3, 4) with 32-bit indices, so face numbering has to run across sets of
    // different types.
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}}).p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUShort(PT_TRIANGLES, makeArray<unsigned short>({0, 1, 2}).p()));
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, makeArray<unsigned int>({1, 4, 2, 1, 3, 4}).p()));
    return geo;
}

} // namespace

TEST(DrawableGeoPicking, SharedEdgeBackSideAndFaceNumbering)
{
    ref<DrawableGeo> geo = makeTwoSetGeo();

    // Through the shared edge x = 1: faces 0 and 1 are equally far, the lower one is reported.
    Vec3d point;
    Vec3d normal;
    // No face has the number 99, so reading 0 afterwards shows that the hit wrote it.
    unsigned int face = 99;
    ASSERT_TRUE(geo->rayIntersect(makeRay({1.0, 0.25, 5.0}, {0, 0, -1}), &point, &normal, &face));
    EXPECT_EQ(0u, face);
    EXPECT_NEAR(0.0, point.z(), 1e-12);
    EXPECT_EQ(Vec3d(0, 0, 1), normal);

    // From below: still a hit, the normal faces the ray's origin.
    ASSERT_TRUE(geo->rayIntersect(makeRay({0.8, 0.2, -3.0}, {0, 0, 1}), &point, &normal, &face));
    EXPECT_EQ(0u, face);
    EXPECT_EQ(Vec3d(0, 0, -1), normal);

    // The second set's faces follow the first set's single face.
    ref<HitDetail> detail;
    // At (1.9, 0.5) the ray passes below the diagonal from (1, 0) to (2, 1), inside the second
    // set's second triangle. Its number is 1 face of the first set plus 1 before it in its own
    // set, 2.
    ASSERT_TRUE(geo->rayIntersectCreateDetail(makeRay({1.9, 0.5, 1.0}, {0, 0, -1}), &point, &detail));
    // Checked first because the static_cast below is valid only for this type.
    ASSERT_TRUE(dynamic_cast<HitDetailDrawableGeo*>(detail.p()));
    EXPECT_EQ(2u, static_cast<HitDetailDrawableGeo*>(detail.p())->faceIndex()); // the second set's second face

    // All hits in face order, appended.
    std::vector<Vec3d> points(1);
    std::vector<unsigned int> faces;
    std::vector<double> distances;
    // The points vector starts with one element and ends with three, which shows that the two hits
    // are appended. Null is accepted for an output that is not wanted, here the normals. Both
    // distances are 5, from z = 5 down to the plane z = 0.
    ASSERT_TRUE(geo->rayIntersectAllHits(makeRay({1.0, 0.25, 5.0}, {0, 0, -1}), &points, nullptr, &faces, &distances));
    EXPECT_EQ(3u, points.size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), faces);
    EXPECT_EQ((std::vector<double>{5.0, 5.0}), distances);

    ref<Array<Vec3d>> hitPoints = new Array<Vec3d>;
    // Unlike the vector version, this overload replaces the contents: the three sevens must be
    // gone after a hit, and a miss leaves the array empty.
    ref<Array<unsigned int>> hitFaces = makeArray<unsigned int>({7, 7, 7});
    ASSERT_TRUE(geo->rayIntersect(makeRay({1.0, 0.25, 5.0}, {0, 0, -1}), hitPoints.p(), hitFaces.p()));
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), toVector(*hitFaces));
    EXPECT_FALSE(geo->rayIntersect(makeRay({5.0, 5.0, 5.0}, {0, 0, -1}), hitPoints.p(), hitFaces.p()));
    EXPECT_EQ(0u, hitFaces->size());

    // A miss leaves the outputs alone.
    face = 42;
    EXPECT_FALSE(geo->rayIntersect(makeRay({5.0, 5.0, 5.0}, {0, 0, -1}), &point, &normal, &face));
    EXPECT_EQ(42u, face);
}

TEST(DrawableGeoPicking, PointsAndLinesNeedPointLineData)
{
    ref<DrawableGeo> geo = new DrawableGeo;
    // Vertex 0 is the point; vertices 1 and 2 are the ends of a line along y = 2.
    geo->setVertexArray(makeVertices({{0, 0, 0}, {-1, 2, 0}, {1, 2, 0}}).p());
    ref<PrimitiveSetDirect> points = new PrimitiveSetDirect(PT_POINTS);
    points->setIndexCount(1);
    ref<PrimitiveSetDirect> lines = new PrimitiveSetDirect(PT_LINES);
    lines->setStartIndex(1);
    lines->setIndexCount(2);
    geo->addPrimitiveSet(points.p());
    geo->addPrimitiveSet(lines.p());

    Ray pointRay = makeRay({0, 0, 10}, {0, 0, -1});
    Ray lineRay = makeRay({0, 2, 10}, {0, 0, -1});
    Vec3d hit;
    unsigned int face = 0;
    // Both rays pass exactly through their targets, so these misses come from the missing point
    // and line data, not from distance.
    EXPECT_FALSE(geo->rayIntersect(pointRay, &hit, nullptr, &face));
    EXPECT_FALSE(geo->rayIntersect(lineRay, &hit, nullptr, &face));

    RayPointLineData data;
    data.frontPlanePixelHeight = 0.1;
    data.viewDirection = Vec3d(0, 0, -1);
    data.pointLineSizeInPixels = 2.0;
    // The same rays are used again, so the added data is the one thing that turns the misses above
    // into hits.
    pointRay.setPointLineData(data);
    lineRay.setPointLineData(data);
    // A start value other than zero, so that the zero normal expected for a point shows it was
    // written.
    Vec3d normal(1, 1, 1);
    ASSERT_TRUE(geo->rayIntersect(pointRay, &hit, &normal, &face));
    EXPECT_EQ(0u, face);
    EXPECT_EQ(Vec3d(0, 0, 0), normal);
    ASSERT_TRUE(geo->rayIntersect(lineRay, &hit, &normal, &face));
    // Points and lines take part in the face numbering: the point is face 0, so the line in the
    // next set is face 1.
    EXPECT_EQ(1u, face);
}

TEST(DrawableGeoFaceList, SixteenBitLimitFansAndStrips)
{
    // Largest index 65534 gives 16-bit indices, 65535 gives 32-bit ones.
    ref<DrawableGeo> geo = new DrawableGeo;
    // With 65536 vertices, index 65535 is still valid and is not skipped. The vertex count is the
    // same for both lists, so the width follows from the largest index used.
    geo->setVertexArray(new Array<Vec3f>(65536));
    // A face list holds, for each face, its corner count followed by that many vertex indices.
    // Setting from one replaces the existing sets, which is why the set count stays 1 throughout.
    geo->setFromFaceList(*makeArray<unsigned int>({3, 0, 1, 65534}));
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)));
    geo->setFromFaceList(*makeArray<unsigned int>({3, 0, 1, 65535}));
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUInt*>(geo->primitiveSet(0)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 65535}), setIndices(*geo->primitiveSet(0)));

    // A pentagon is fanned from its first corner; an empty list gives one empty 16-bit set.
    geo->setFromFaceList(*makeArray<unsigned int>({5, 10, 11, 12, 13, 14, 3, 1, 2, 3}));
    // Corners 10 to 14 become (10, 11, 12), (10, 12, 13) and (10, 13, 14); the triangle that
    // follows in the list is taken as it is.
    EXPECT_EQ((std::vector<unsigned int>{10, 11, 12, 10, 12, 13, 10, 13, 14, 1, 2, 3}), setIndices(*geo->primitiveSet(0)));
    geo->setFromFaceList(Array<unsigned int>());
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)));
    EXPECT_EQ(0u, geo->primitiveSet(0)->indexCount());

    // A strip alternates its winding; point sets add nothing.
    ref<DrawableGeo> strip = new DrawableGeo;
    // The second strip triangle 1, 2, 3 comes out as 1, 3, 2, which keeps its facing the same as
    // its neighbours'. No vertex array is set, so the conversion has to work from the indices
    // alone.
    strip->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLE_STRIP, makeArray<unsigned int>({0, 1, 2, 3, 4}).p()));
    strip->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_POINTS, makeArray<unsigned int>({7}).p()));
    EXPECT_EQ((std::vector<unsigned int>{3, 0, 1, 2, 3, 1, 3, 2, 3, 2, 3, 4}), toVector(*strip->toFaceList()));
}

TEST(DrawableGeoFaceList, FaceIndicesBeyondTheVerticesAreSkippedAndLogged)
{
    // Must exist before the call whose log message it is to catch.
    LogCaptureScope capture;
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).p());
    // The second face names vertex 3 of a three-vertex mesh. The quad 0, 1, 2, 9 splits into (0,
    // 1, 2), which is kept, and (0, 2, 9), which is dropped. Skipping thus goes by triangle and
    // not by face, giving two skipped triangles in one message.
    geo->setFromFaceList(*makeArray<unsigned int>({3, 0, 1, 2, 3, 0, 1, 3, 4, 0, 1, 2, 9}));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 1, 2}), setIndices(*geo->primitiveSet(0)));
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_NE(String::npos, capture.messages()[0].find("skipped 2 triangles"));
}

TEST(DrawableGeoConversion, NarrowingStopsAt65535Vertices)
{
    ref<Array<unsigned int>> indices = makeArray<unsigned int>({0, 5, 65533, 2, 3, 4});
    // Builds the same three sets for any vertex count: a plain and a scoped 32-bit set sharing one
    // index array, and a set that is 16-bit already. Only the vertex count varies between the two
    // halves of the test.
    auto makeGeo = [&](size_t vertexCount) {
        ref<DrawableGeo> geo = new DrawableGeo;
        geo->setVertexArray(new Array<Vec3f>(vertexCount));
        geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
        ref<PrimitiveSetIndexedUIntScoped> scoped = new PrimitiveSetIndexedUIntScoped(PT_LINES);
        // Four indices from element 2 on: 65533, 2, 3, 4.
        scoped->setIndices(indices.p(), 2, 4);
        geo->addPrimitiveSet(scoped.p());
        geo->addPrimitiveSet(new PrimitiveSetIndexedUShort(PT_POINTS, makeArray<unsigned short>({1}).p()));
        return geo;
    };

    ref<DrawableGeo> small = makeGeo(65534);
    const PrimitiveSet* untouched = small->primitiveSet(2);
    // The return value counts converted sets: two of the three, as the last one is 16-bit from the
    // start.
    EXPECT_EQ(2u, small->convertFromUIntToUShort());
    auto plain = dynamic_cast<const PrimitiveSetIndexedUShort*>(small->primitiveSet(0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(PT_TRIANGLES, plain->primitiveType());
    EXPECT_EQ((std::vector<unsigned int>{0, 5, 65533, 2, 3, 4}), setIndices(*plain));
    EXPECT_EQ(65533u, plain->maxIndex());
    auto scoped = dynamic_cast<const PrimitiveSetIndexedUShortScoped*>(small->primitiveSet(1));
    ASSERT_TRUE(scoped);
    // The scope must survive the conversion. Were the first element reset to 0, the set would read
    // 0 and 5 instead of 65533 and 2.
    EXPECT_EQ(2u, scoped->scopeFirstElement());
    EXPECT_EQ((std::vector<unsigned int>{65533, 2, 3, 4}), setIndices(*scoped));
    // Compares pointers: a set needing no conversion must stay the same object, not be replaced by
    // an equal one.
    EXPECT_EQ(untouched, small->primitiveSet(2));
    EXPECT_EQ(0u, small->convertFromUIntToUShort());

    // The indices are the same as before and none exceeds 65533, yet nothing is converted, because
    // the decision rests on the vertex count.
    ref<DrawableGeo> large = makeGeo(65535);
    EXPECT_EQ(0u, large->convertFromUIntToUShort());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUInt*>(large->primitiveSet(0)));
}

TEST(DrawableGeoOperations, ComputeNormalsSkipsFacesBeyondTheVertices)
{
    LogCaptureScope capture;
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0},
                                      {0, 0, 0}, {0, 0, 0}}).p());
    // One good triangle, one naming vertex 1000, one degenerate.
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, makeArray<unsigned int>({0, 1, 2, 0, 1000, 2, 6, 7, 8}).p()));
    // Lines have no area and contribute no normals, so vertices 3 and 4 keep zero normals.
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_LINES, makeArray<unsigned int>({3, 4}).p()));
    geo->computeNormals();
    const Array<Vec3f>& normals = *geo->normalArray();
    ASSERT_EQ(10u, normals.size());
    EXPECT_EQ(Vec3f(0, 0, 1), normals[0]);
    EXPECT_EQ(Vec3f(0, 0, 1), normals[2]);
    EXPECT_EQ(Vec3f(0, 0, 0), normals[3]); // only on a line
    // Three corners on one spot give a zero cross product; the normal must stay zero and not
    // become NaN through division by its length.
    EXPECT_EQ(Vec3f(0, 0, 0), normals[6]); // degenerate triangle
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_NE(String::npos, capture.messages()[0].find("DrawableGeo::computeNormals()"));
    // Only the triangle with vertex 1000 counts as skipped; the degenerate one is not reported.
    EXPECT_NE(String::npos, capture.messages()[0].find("skipped 1 triangles"));

    // Two triangles at a right angle weigh equally.
    ref<DrawableGeo> corner = new DrawableGeo;
    corner->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).p());
    // The first triangle faces +z and the second, wound 0, 3, 1, faces +y. Their sum (0, 1, 1) has
    // length sqrt(2), so both components come out as sqrt(0.5).
    corner->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, makeArray<unsigned int>({0, 1, 2, 0, 3, 1}).p()));
    corner->computeNormals();
    const float h = static_cast<float>(std::sqrt(0.5));
    EXPECT_NEAR(0.0f, (*corner->normalArray())[0].x(), 1e-6f);
    EXPECT_NEAR(h, (*corner->normalArray())[0].y(), 1e-6f);
    EXPECT_NEAR(h, (*corner->normalArray())[0].z(), 1e-6f);
}

TEST(DrawableGeoOperations, WeldingKeepsDistanceApartAndHandlesCoincidentVertices)
{
    // Makes a failed assertion throw for the length of this test, so that EXPECT_NO_THROW below
    // can see it.
    Assert::ScopedFailedAction throwOnAssert(Assert::THROW_EXCEPTION);

    // Vertices 1 and 2 lie exactly the weld distance apart; 3 is within it of 0.
    ref<DrawableGeo> geo = new DrawableGeo;
    // 10, 10.5 and 0.25 are exact in float, so the distance between vertices 1 and 2 is exactly
    // 0.5. They must stay apart: welding needs a distance strictly below the limit.
    geo->setVertexArray(makeVertices({{0, 0, 0}, {10, 0, 0}, {10.5f, 0, 0}, {0.25f, 0, 0}, {0, 10, 0}}).p());
    geo->setNormalArray(new Array<Vec3f>(5));
    geo->addPrimitiveSet(new PrimitiveSetIndexedUShort(PT_TRIANGLES, makeArray<unsigned short>({0, 1, 4, 3, 2, 4}).p()));
    geo->weldVertices(0.5);
    EXPECT_EQ(4u, geo->vertexCount());
    // Normals are dropped, since the old array no longer matches the new vertices. Callers that
    // need normals have to compute them again.
    EXPECT_EQ(nullptr, geo->normalArray());
    ASSERT_TRUE(dynamic_cast<const PrimitiveSetIndexedUInt*>(geo->primitiveSet(0)));
    // The old indices 0, 1, 4, 3, 2, 4 are renumbered in the order they are met: 0, 1 and 4 become
    // 0, 1 and 2, vertex 3 joins 0, and vertex 2 becomes 3. The 16-bit set turns into a 32-bit
    // one.
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 3, 2}), setIndices(*geo->primitiveSet(0)));
    // The welded vertex keeps the position of the one met first; an average would lie at x =
    // 0.125.
    EXPECT_EQ(Vec3f(0, 0, 0), (*geo->vertexArray())[0]);

    // All vertices on one spot: a bounding-box radius of 0.
    for (double distance : {0.0, 0.01})
    {
        ref<DrawableGeo> point = new DrawableGeo;
        point->setVertexArray(makeVertices({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}).p());
        point->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, makeArray<unsigned int>({0, 1, 2}).p()));
        EXPECT_NO_THROW(point->weldVertices(distance));
        // With a limit of 0 even coincident vertices stay separate, because their distance of 0 is
        // not below it; with 0.01 the three become one.
        EXPECT_EQ(distance > 0 ? 1u : 3u, point->vertexCount());
    }
}

TEST(DrawableGeoOperations, TransformTurnsNormalsAndTranslationLeavesThem)
{
    ref<DrawableGeo> geo = new DrawableGeo;
    // Kept in a local variable so the original array can be inspected after the geometry has been
    // transformed.
    ref<Array<Vec3f>> vertices = makeVertices({{1, 0, 0}, {2, 0, 0}});
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(makeVertices({{1, 0, 0}, {0, 0, 2}}).p());

    geo->transform(Mat4d::fromTranslation(Vec3d(0, 0, 5)));
    EXPECT_EQ(Vec3f(1, 0, 0), (*vertices)[0]); // the shared array is not changed
    EXPECT_EQ(Vec3f(1, 0, 5), (*geo->vertexArray())[0]);
    // A translation does not touch the normals, not even to normalise this one of length 2.
    EXPECT_EQ(Vec3f(0, 0, 2), (*geo->normalArray())[1]);
    // The bounding box has to follow the moved vertices.
    EXPECT_EQ(Vec3d(1, 0, 5), geo->boundingBox().min());

    // A quarter turn about z, then a scale along x: the inverse transpose keeps normals unit and normal.
    geo->transform(Mat4d::fromRotation(Vec3d(0, 0, 1), 3.14159265358979323846 / 2));
    EXPECT_NEAR(0.0f, (*geo->normalArray())[0].x(), 1e-6f);
    EXPECT_NEAR(1.0f, (*geo->normalArray())[0].y(), 1e-6f);
    // A rotation about z keeps this normal's direction, but its length goes from 2 to 1: once
    // normals are transformed, they are normalised too.
    EXPECT_NEAR(1.0f, (*geo->normalArray())[1].z(), 1e-6f);
    EXPECT_NEAR(2.0f, (*geo->vertexArray())[1].y(), 1e-5f);

    ref<DrawableGeo> sheared = new DrawableGeo;
    sheared->setVertexArray(makeVertices({{0, 0, 0}}).p());
    sheared->setNormalArray(makeVertices({{1, 1, 0}}).p());
    sheared->transform(Mat4d::fromScaling(Vec3d(2, 1, 1)));
    const Vec3f n = (*sheared->normalArray())[0];
    EXPECT_NEAR(1.0f, n.length(), 1e-6f);
    // The inverse transpose of a scale by (2, 1, 1) is a scale by (0.5, 1, 1), which turns (1, 1,
    // 0) into (0.5, 1, 0) before normalising. Scaling the normal like a vertex would give a ratio
    // of 2.
    EXPECT_NEAR(0.5f, n.x() / n.y(), 1e-6f);

    // A singular matrix leaves the normals.
    sheared->transform(Mat4d::fromScaling(Vec3d(0, 1, 1)));
    EXPECT_EQ(n, (*sheared->normalArray())[0]);
}

TEST(DrawableGeoOperations, MergeIntoWidensSetsAndKeepsOwnSets)
{
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).p());
    geo->setNormalArray(new Array<Vec3f>(3));
    // The reference is kept so that the set's identity can be checked after the merge.
    ref<PrimitiveSet> own = new PrimitiveSetIndexedUShort(PT_TRIANGLES, makeArray<unsigned short>({0, 1, 2}).p());
    geo->addPrimitiveSet(own.p());

    ref<DrawableGeo> other = new DrawableGeo;
    other->setVertexArray(makeVertices({{0, 0, 0}, {1, 0, 0}}).p());
    other->addPrimitiveSet(new PrimitiveSetIndexedUShort(PT_LINES, makeArray<unsigned short>({0, 1}).p()));
    const Mat4d shift = Mat4d::fromTranslation(Vec3d(0, 0, 3));
    // The matrix applies to the vertices being added; the receiving geometry's own vertices stay
    // in place and come first, which keeps the indices of its own sets valid.
    geo->mergeInto(*other, &shift);

    EXPECT_EQ(5u, geo->vertexCount());
    // The other geometry has no normals, so the combined vertices cannot all have one and the
    // array is dropped.
    EXPECT_EQ(nullptr, geo->normalArray());
    ASSERT_EQ(2u, geo->primitiveSetCount());
    EXPECT_EQ(own.p(), geo->primitiveSet(0));
    auto merged = dynamic_cast<const PrimitiveSetIndexedUInt*>(geo->primitiveSet(1));
    ASSERT_TRUE(merged);
    EXPECT_EQ(PT_LINES, merged->primitiveType());
    // Indices move up by the 3 vertices already present: 0 and 1 become 3 and 4.
    EXPECT_EQ((std::vector<unsigned int>{3, 4}), setIndices(*merged));
    EXPECT_EQ(Vec3f(1, 0, 3), (*geo->vertexArray())[4]);
    EXPECT_EQ(3.0, geo->boundingBox().max().z());

    Collection<DrawableGeo> parts;
    // The same part is listed twice and must be added twice. Five vertices grow by 2 and 2 to 9,
    // and the last set starts after 7 vertices, hence 7 and 8.
    parts.push_back(other.p());
    parts.push_back(other.p());
    geo->mergeInto(parts);
    EXPECT_EQ(9u, geo->vertexCount());
    ASSERT_EQ(4u, geo->primitiveSetCount());
    EXPECT_EQ((std::vector<unsigned int>{7, 8}), setIndices(*geo->primitiveSet(3)));

    // Arrays and primitive sets are shared by pointer, so a change made inside one of them shows
    // in both geometries.
    ref<DrawableGeo> copy = geo->shallowCopy();
    EXPECT_EQ(geo->vertexArray(), copy->vertexArray());
    EXPECT_EQ(geo->primitiveSet(3), copy->primitiveSet(3));
}

TEST(GeometryBuilderDrawableGeo, QuadsFacesAndEmptyBuilders)
{
    GeometryBuilderDrawableGeo builder;
    // The return value is the index of the first vertex added, which a caller needs to address its
    // own vertices: 0 for the first batch, 5 after five vertices.
    EXPECT_EQ(0u, builder.addVertices(*makeVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}})));
    EXPECT_EQ(5u, builder.addVertices(*makeVertices({{2, 1, 0}})));
    // The range is given by first and last index, both included. From 3 to 2 is therefore empty
    // and vertex 3 stays at (0, 1, 0), while 4 to 4 moves the single vertex 4.
    builder.transformVertexRange(3, 2, Mat4f::fromTranslation(Vec3f(5, 5, 5)));
    builder.transformVertexRange(4, 4, Mat4f::fromTranslation(Vec3f(0, 0, 1)));
    builder.addQuad(0, 1, 2, 3);
    // Takes the corner indices alone, without the leading count of a face list. Six corners are
    // fanned into four triangles, which with the quad's two makes 18 indices.
    builder.addFace(*makeArray<unsigned int>({0, 1, 4, 5, 2, 3}));

    ref<DrawableGeo> geo = builder.drawableGeo();
    ASSERT_EQ(1u, geo->primitiveSetCount());
    EXPECT_TRUE(dynamic_cast<const PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)));
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 0, 1, 4, 0, 4, 5, 0, 5, 2, 0, 2, 3}), setIndices(*geo->primitiveSet(0)));
    EXPECT_EQ(Vec3f(2, 0, 1), (*geo->vertexArray())[4]);
    EXPECT_EQ(Vec3f(0, 1, 0), (*geo->vertexArray())[3]);
    ASSERT_NE(nullptr, geo->normalArray());
    EXPECT_EQ(Vec3f(0, 0, 1), (*geo->normalArray())[3]);
    ref<DrawableGeo> again = builder.drawableGeo();
    // Every build makes its own vertex array, so the builder can be used again without touching
    // geometry handed out earlier.
    EXPECT_NE(geo->vertexArray(), again->vertexArray());
    EXPECT_EQ(setIndices(*geo->primitiveSet(0)), setIndices(*again->primitiveSet(0)));

    GeometryBuilderDrawableGeo verticesOnly;
    verticesOnly.addVertices(*makeVertices({{0, 0, 0}, {1, 0, 0}}));
    ref<DrawableGeo> bare = verticesOnly.drawableGeo();
    EXPECT_EQ(0u, bare->primitiveSetCount());
    // Vertices without faces still get a normal array, filled with zeros, but no primitive set.
    EXPECT_EQ(Vec3f(0, 0, 0), (*bare->normalArray())[1]);

    // Faces naming vertices never added are skipped with one log line per build.
    LogCaptureScope capture;
    GeometryBuilderDrawableGeo beyond;
    beyond.addVertices(*makeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    beyond.addTriangle(0, 1, 2);
    beyond.addTriangle(0, 1, 5);
    // Splits into (0, 1, 2), which is kept, and (0, 2, 7), which is dropped. Together with the
    // triangle naming vertex 5, two triangles go missing under one message.
    beyond.addQuad(0, 1, 2, 7);
    ref<DrawableGeo> kept = beyond.drawableGeo();
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 0, 1, 2}), setIndices(*kept->primitiveSet(0)));
    EXPECT_EQ(1u, capture.messages().size());

    // The temporary builder is gone after this statement; the geometry lives on through its
    // reference. With no vertices at all, both arrays stay null rather than empty.
    ref<DrawableGeo> empty = GeometryBuilderDrawableGeo().drawableGeo();
    EXPECT_EQ(nullptr, empty->vertexArray());
    EXPECT_EQ(nullptr, empty->normalArray());
    EXPECT_EQ(0u, empty->primitiveSetCount());
}
