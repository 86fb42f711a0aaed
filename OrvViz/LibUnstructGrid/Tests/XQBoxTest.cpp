/*
 * Tests the axis-aligned box and the oriented box: growing, transforming, ray and point queries,
 * overlap, and access to corners and faces. The axis-aligned box is stored by its two corners and
 * is empty when these are inverted, while the oriented one has a centre, a basis and half extents.
 * One test ties the two together by requiring the same corner numbering from both. Several tests
 * use values lying exactly on a boundary, because whether touching counts as a hit is part of the
 * behaviour fixed here.
 */
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQOrientedBoundingBox.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// This is the double nearest to 1e30f, written out in full because the checks compare exactly;
// 1e30 as a double is a different number.
const double EMPTY = 1.0000000150474662e30;

// Compares each component with a tolerance, for results that pass through roots or rotations.
// Where the arithmetic is exact the tests use EXPECT_EQ instead.
void expectVec(const XQVector& expected, const XQVector& actual, double tol = 1e-12)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

} // namespace

// Separates three states: a new box is a valid point at the origin, a reset box is empty with
// inverted bounds, and a box with content grows by Add.
TEST(XQBoxTest, StatesAndAccumulation)
{
    XQBox box;
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(XQVector(), box.GetMin());
    EXPECT_TRUE(box.IsStale());

    box.Reset();
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(EMPTY, box.GetMin().x);
    EXPECT_EQ(-EMPTY, box.GetMax().z);

    // The inverted bounds let the first point set both corners at once. Add reports whether the
    // box changed, so the same point again, or an empty box, gives false.
    EXPECT_TRUE(box.Add(XQVector(1, 2, 3)));
    EXPECT_EQ(XQVector(1, 2, 3), box.GetMin());
    EXPECT_EQ(XQVector(1, 2, 3), box.GetMax());
    EXPECT_FALSE(box.Add(XQVector(1, 2, 3)));

    XQBox empty;
    empty.Reset();
    EXPECT_FALSE(box.Add(empty));

    XQBox transformed;
    transformed.Reset();
    XQMatrix4 m;
    m.Translate(1, 2, 3);
    // An empty box must pass through unchanged. If its inverted corners were moved and boxed again
    // like real ones, a huge valid box would come out.
    transformed.Transform(m);
    EXPECT_FALSE(transformed.IsValid());
    EXPECT_EQ(EMPTY, transformed.GetMin().x);

    XQBox unit(0, 0, 0, 1, 1, 1);
    unit.Transform(m);
    EXPECT_EQ(XQBox(1, 2, 3, 2, 3, 4), unit);
}

// The flag travels with assignment and copying, is left alone by Reset and plays no part in ==.
// Equal boxes may therefore still differ in it.
TEST(XQBoxTest, StaleFlagIsCopiedButNotCompared)
{
    XQBox a(0, 0, 0, 1, 1, 1);
    XQBox b(0, 0, 0, 1, 1, 1);
    b.SetStale(false);
    EXPECT_TRUE(a == b);
    a = b;
    EXPECT_FALSE(a.IsStale());
    a.Reset();
    EXPECT_FALSE(a.IsStale());
    XQBox c(b);
    EXPECT_FALSE(c.IsStale());
}

TEST(XQBoxTest, LargestExtentAxisTiesGoHigh)
{
    struct Case
    {
        XQVector extent;
        int axis;
    };
    // Equal extents go to the higher axis, so (2, 2, 1) gives 1. XQTreeBox answers 0 for the same
    // extents, so the two are not interchangeable.
    const Case cases[] = {{XQVector(2, 2, 1), 1}, {XQVector(2, 1, 2), 2}, {XQVector(1, 1, 1), 2}, {XQVector(3, 1, 2), 0}};
    for (const Case& c : cases)
    {
        XQBox box(XQVector(), c.extent);
        EXPECT_EQ(c.axis, box.LargestExtentAxis());
    }
}

TEST(XQBoxTest, RayIntersectCases)
{
    const XQBox box(0, 0, 0, 2, 2, 2);
    double t = -5;
    XQVector hit;

    // A ray that starts inside hits at once: the distance is 0 and the hit point is the start
    // itself.
    EXPECT_TRUE(box.RayIntersect(XQVector(1, 1, 1), XQVector(1, 0, 0), &t, &hit));
    EXPECT_EQ(0.0, t);
    EXPECT_EQ(XQVector(1, 1, 1), hit);

    EXPECT_TRUE(box.RayIntersect(XQVector(-2, 1, 0.5), XQVector(2, 0, 0), &t, &hit));
    // The distance is counted in lengths of the direction vector, which need not be normalised: -2
    // + 1 * 2 = 0 reaches the face at x = 0.
    EXPECT_DOUBLE_EQ(1.0, t);
    EXPECT_EQ(XQVector(0, 1, 0.5), hit);

    // Parallel to the x slab but outside it in y.
    t = -5;
    EXPECT_FALSE(box.RayIntersect(XQVector(-2, 3, 1), XQVector(1, 0, 0), &t, &hit));
    // A miss leaves the caller's distance untouched, so the return value has to be checked before
    // t is used.
    EXPECT_EQ(-5.0, t);
    // Pointing away.
    EXPECT_FALSE(box.RayIntersect(XQVector(-2, 1, 1), XQVector(-1, 0, 0), &t, &hit));
    // Missing beside the box.
    EXPECT_FALSE(box.RayIntersect(XQVector(-2, 1, 1), XQVector(1, 5, 0), &t, &hit));
}

TEST(XQBoxTest, IntersectionAndDistanceTests)
{
    const XQBox a(0, 0, 0, 1, 1, 1);
    // Boxes that share only a face count as overlapping.
    EXPECT_TRUE(a.BoxIntersect(XQBox(1, 0, 0, 2, 1, 1)));
    EXPECT_FALSE(a.BoxIntersect(XQBox(1.1, 0, 0, 2, 1, 1)));

    // The tolerance moves all faces: 0.1 extends the limit to x = 1.1 and takes in 1.05, while
    // -0.1 pulls it back to 0.9 and shuts out 0.95.
    EXPECT_TRUE(a.PointInBox(XQVector(1.05, 0.5, 0.5), 0.1));
    EXPECT_FALSE(a.PointInBox(XQVector(0.95, 0.5, 0.5), -0.1));

    XQVector closest;
    // The result is the squared distance: 2 in x and 1 in y give 4 + 1 = 5, without a root.
    EXPECT_DOUBLE_EQ(4.0 + 1.0, a.GetPointL2Dist(XQVector(3, 2, 0.5), &closest));
    EXPECT_EQ(XQVector(1, 1, 0.5), closest);
    EXPECT_EQ(0.0, a.GetPointDist(XQVector(0.5, 0.5, 0.5), nullptr));

    // This distance is squared as well; the corner at the origin is 1 away on each axis, which
    // gives 3.
    EXPECT_DOUBLE_EQ(3.0, a.FindClosestNode(XQVector(-1, -1, -1), &closest));
    EXPECT_EQ(XQVector(0, 0, 0), closest);

    // Inside where x - 1 >= 0: the box touching x = 1 from above is inside, values of 0 count as inside.
    const XQVector4 plane(1, 0, 0, 1);
    EXPECT_EQ(1, XQBox(1, 0, 0, 2, 1, 1).PlanesBoxIntersect(&plane, 1, true));
    // A box crossing the plane gives 0 when the last argument is true and 1 when it is false. Only
    // a box wholly outside gives -1.
    EXPECT_EQ(0, XQBox(0, 0, 0, 2, 1, 1).PlanesBoxIntersect(&plane, 1, true));
    EXPECT_EQ(1, XQBox(0, 0, 0, 2, 1, 1).PlanesBoxIntersect(&plane, 1, false));
    EXPECT_EQ(-1, XQBox(0, 0, 0, 0.5, 1, 1).PlanesBoxIntersect(&plane, 1, true));

    XQPlane zPlane;
    zPlane.SetFromPointAndNormal(XQVector(0, 0, 0.25), XQVector(0, 0, 1));
    // The range holds signed distances: the bottom at z = 0 lies 0.25 below the plane, the top
    // 0.75 above it. An empty box yields an invalid range.
    const XQRealRange range = a.PlaneMinMaxDist(zPlane);
    EXPECT_DOUBLE_EQ(-0.25, range.GetMin());
    EXPECT_DOUBLE_EQ(0.75, range.GetMax());
    XQBox empty;
    empty.Reset();
    EXPECT_FALSE(empty.PlaneMinMaxDist(zPlane).IsValid());
}

TEST(XQBoxTest, FaceSetMatchesOrientedBoxWithWorldAxes)
{
    const XQBox box(0, 0, 0, 1, 2, 3);
    XQVector corners[8];
    int faces[24];
    XQVector normals[6];
    box.GetFaceSet(corners, faces, normals);
    XQOrientedBoundingBox obb;
    obb.SetFromMinMax(box);
    for (int i = 0; i < 8; ++i)
        expectVec(obb.GetCorner(i), corners[i]);
    // Each face's corners lie on the plane of its normal, on the outer side.
    for (int f = 0; f < 6; ++f)
    {
        // The product of two vectors is their dot product. Each face owns four successive entries
        // in faces, and all four corners must give the same offset along its normal.
        const double offset = normals[f] * corners[faces[4 * f]];
        for (int k = 1; k < 4; ++k)
            EXPECT_DOUBLE_EQ(offset, normals[f] * corners[faces[4 * f + k]]);
        EXPECT_GT(normals[f] * corners[faces[4 * f]], normals[f] * box.Center());
    }
}

TEST(XQBoxTest, PointsFromBox)
{
    const XQBox box(0, 0, 0, 2, 4, 6);
    XQVectorArray points;
    // The counts are points per axis. One point sits in the middle, two sit at the ends, x runs
    // fastest, and a count of zero gives no points. Each call replaces the earlier contents.
    box.GetPointsFromBox(1, 1, 1, &points);
    ASSERT_EQ(1, points.GetNumItems());
    EXPECT_EQ(XQVector(1, 2, 3), points[0]);

    box.GetPointsFromBox(2, 2, 2, &points);
    ASSERT_EQ(8, points.GetNumItems());
    EXPECT_EQ(XQVector(0, 0, 0), points[0]);
    EXPECT_EQ(XQVector(2, 0, 0), points[1]);
    EXPECT_EQ(XQVector(0, 4, 0), points[2]);
    EXPECT_EQ(XQVector(2, 4, 6), points[7]);

    box.GetPointsFromBox(3, 0, 2, &points);
    EXPECT_EQ(0, points.GetNumItems());
}

TEST(XQOrientedBoundingBoxTest, SetFromMinMaxRemembersDefiningCorners)
{
    XQOrientedBoundingBox box;
    const XQVector p1(2, 0, 0);
    const XQVector p2(0, 1, 3);
    // The extents are half lengths, and the two corners need not be sorted. The box remembers
    // them, so GetMinMax can return either the given pair or the sorted one.
    box.SetFromMinMax(p1, p2);
    EXPECT_EQ(1.0, box.GetExtent(0));
    EXPECT_EQ(0.5, box.GetExtent(1));
    EXPECT_EQ(1.5, box.GetExtent(2));

    XQVector a, b;
    box.GetMinMax(&a, &b, false);
    EXPECT_EQ(p1, a);
    EXPECT_EQ(p2, b);
    box.GetMinMax(&a, &b, true);
    EXPECT_EQ(XQVector(0, 0, 0), a);
    EXPECT_EQ(XQVector(2, 1, 3), b);
}

TEST(XQOrientedBoundingBoxTest, ResizeAndReorient)
{
    XQOrientedBoundingBox box;
    box.SetExtent(0.5, 0.5, 0.5);
    const XQVector target(-1.5, -1.5, -1.5);
    // With all three flags set no axis may move, so the corner number comes back and the box stays
    // as it is.
    EXPECT_EQ(5, box.Resize(5, &target, true, true, true));
    EXPECT_EQ(XQVector(), box.GetCenter());

    // Corner 5 is dragged from (0.5, 0.5, 0.5) past the fixed corner at (-0.5, -0.5, -0.5) to
    // (-1.5, -1.5, -1.5). The box turns over on all axes and keeps a half extent of 0.5 around -1.
    // The return value 3 is the dragged corner's new number, which a caller must use for the next
    // step.
    EXPECT_EQ(3, box.Resize(5, &target, false, false, false));
    expectVec(XQVector(-1, -1, -1), box.GetCenter());
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(0.5, box.GetExtent(a));
    expectVec(target, box.GetCorner(3));
    // The corner opposite the dragged one stays where it was (now numbered 5).
    expectVec(XQVector(-0.5, -0.5, -0.5), box.GetCorner(5));
    EXPECT_EQ(9, box.Resize(9, &target, false, false, false));

    box.SetExtent(-1, 2, -3);
    // Negative extents are made positive, and the corner number is translated to match. An invalid
    // corner gives -1, but the extents are still put right.
    EXPECT_EQ(2, box.Reorient(0));
    EXPECT_EQ(1.0, box.GetExtent(0));
    EXPECT_EQ(3.0, box.GetExtent(2));
    box.SetExtent(-1, 2, 3);
    EXPECT_EQ(-1, box.Reorient(8));
    EXPECT_EQ(1.0, box.GetExtent(0));
}

TEST(XQOrientedBoundingBoxTest, RaysPointsAndOverlap)
{
    XQOrientedBoundingBox box;
    box.SetExtent(1, 1, 1);
    const double s = std::sqrt(0.5);
    box.SetBasis(XQVector(s, s, 0), XQVector(-s, s, 0), XQVector(0, 0, 1));

    double t = 0;
    int corner = -1;
    int side = -1;
    XQVector hit;
    // From far along -x the first face met is the one of -u.
    ASSERT_TRUE(box.RayIntersect(XQVector(-5, -5, 0.2), XQVector(1, 1, 0), &t, &corner, &side, &hit));
    EXPECT_EQ(4, side);
    expectVec(XQVector(-s, -s, 0.2), hit);
    // The direction has length sqrt(2) and is not normalised. The start is 5 * sqrt(2) from the
    // centre and the face 1 from it, so t = (5 * sqrt(2) - 1) / sqrt(2) = 5 - s.
    EXPECT_NEAR(5 - s, t, 1e-12);
    EXPECT_TRUE(corner == 0 || corner == 3);

    // From inside the far face is hit at a non-negative distance.
    ASSERT_TRUE(box.RayIntersect(XQVector(0, 0, 0), XQVector(0, 0, 1), &t, &corner, &side, &hit));
    EXPECT_EQ(2, side);
    EXPECT_DOUBLE_EQ(1.0, t);

    EXPECT_FALSE(box.RayIntersect(XQVector(0, 0, 5), XQVector(0, 0, 1), &t, nullptr, nullptr, nullptr));
    // Unlike the axis-aligned box, a miss here overwrites the distance with the large value. The
    // other outputs may be null.
    EXPECT_EQ(EMPTY, t);

    // Along the box's first axis the points lie at 1.4 * s = 0.99, 1.6 * s = 1.13 and exactly 1.
    // The limit is 1 and belongs to the box.
    EXPECT_TRUE(box.PointInBox(XQVector(1.4, 0, 0)));
    EXPECT_FALSE(box.PointInBox(XQVector(0.8, 0.8, 0)));
    EXPECT_TRUE(box.PointInBox(XQVector(s, s, 1)));

    XQVector closest;
    EXPECT_NEAR(1.0, box.GetPointDist(XQVector(0, 0, 2), &closest), 1e-12);
    expectVec(XQVector(0, 0, 1), closest);

    // The rotated box reaches x = sqrt(2) at its tip (y = 0).
    XQOrientedBoundingBox other;
    other.SetExtent(0.5, 0.5, 0.5);
    other.SetCenter(1.8, 0, 0);
    // The left face of the other box is at 1.8 - 0.5 = 1.3, short of the tip at 1.414; at 2.0 it
    // is 1.5 and clear. The last case overlaps by only 1e-9.
    EXPECT_TRUE(box.BoxIntersect(other));
    other.SetCenter(2.0, 0, 0);
    EXPECT_FALSE(box.BoxIntersect(other));
    other.SetCenter(1.4142135623730951 + 0.5 - 1e-9, 0, 0);
    EXPECT_TRUE(box.BoxIntersect(other));
}

TEST(XQOrientedBoundingBoxTest, SidePlanesAndMidpoints)
{
    XQOrientedBoundingBox box;
    box.SetCenter(1, 2, 3);
    box.SetExtent(1, 2, 3);
    XQPlane planes[6];
    ASSERT_NE(nullptr, box.GetSidePlanes(-1, planes));
    EXPECT_EQ(nullptr, box.GetSidePlanes(6, nullptr));
    // Side 1 (+v) lies at y = 4 with its normal pointing out.
    EXPECT_DOUBLE_EQ(0.0, planes[1].GetDistanceSignOnly(XQVector(1, 4, 3)));
    EXPECT_GT(planes[1].GetDistanceSignOnly(XQVector(1, 5, 3)), 0.0);
    XQVector mid[6];
    ASSERT_TRUE(box.GetSideMidpoints(mid));
    // The midpoints follow the side numbers: side 0 is -v at y = 2 - 2 = 0 and side 4 is -u at x =
    // 1 - 1 = 0.
    EXPECT_EQ(XQVector(1, 0, 3), mid[0]);
    EXPECT_EQ(XQVector(0, 2, 3), mid[4]);
    EXPECT_FALSE(box.GetSideMidpoints(nullptr));

    XQMatrix4 m;
    // The matrix leads from the box's own frame to the world, so the local origin lands on the
    // centre.
    ASSERT_TRUE(box.GetTransformationMatrix(nullptr, &m));
    XQVector p(0, 0, 0);
    p.TransformPoint(m);
    EXPECT_EQ(XQVector(1, 2, 3), p);
}
