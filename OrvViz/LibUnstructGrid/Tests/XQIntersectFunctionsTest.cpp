/*
 * Checks the geometric intersection and polygon helpers with small hand-computed cases in which
 * the right answer can be read off the coordinates. The output variables are reused from one call
 * to the next within a test, so the order of the calls matters: several checks look at what a call
 * wrote, or left alone, when it returned false. Exact comparisons are used where the arithmetic
 * has no rounding, and expectSameVec where it may have some. The tests share no state with each
 * other.
 */
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// Compared exactly with the cylinder parameters below, so every digit counts; a rounded 1e30 would
// not be equal.
const double INF_PARAM = 1.0000000150474662e30;

// The tolerance applies to each component separately, not to the distance between the two points.
void expectSameVec(const XQVector& expected, const XQVector& actual, double tol = 1e-12)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

} // namespace

TEST(XQIntersectFunctionsTest, PlanesTrianglesAndPolygons)
{
    // The nines match no expected result, so a value that was not written can be told from a
    // computed one.
    XQVector hit(9, 9, 9);
    double t = 9;
    // The ray runs parallel to the plane, so there is no parameter to report and t keeps its 9.
    EXPECT_FALSE(XQPlaneRayIntersect(XQVector(0, 0, 1), XQVector(), XQVector(0, 0, 1), XQVector(1, 0, 0), &hit, &t));
    EXPECT_EQ(9.0, t);
    // The plane test treats the ray as a full line: from z = 1 going up, the plane z = 0 lies at t
    // = -1 and still counts as a hit.
    EXPECT_TRUE(XQPlaneRayIntersect(XQVector(0, 0, 1), XQVector(), XQVector(0, 0, 1), XQVector(0, 0, 1), &hit, &t));
    EXPECT_EQ(-1.0, t);
    EXPECT_EQ(XQVector(), hit);

    const XQVector triangle[3] = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(0, 1, 0)};
    // The normal has length 2, but the length cancels: t = -(2 * 1) / (2 * -1) = 1.
    EXPECT_TRUE(XQRayTriangleIntersect(triangle, XQVector(0, 0, 2), XQVector(0.2, 0.2, 1), XQVector(0, 0, -1), &hit, &t));
    EXPECT_EQ(1.0, t);
    // Unlike the plane test, a triangle behind the origin is refused. The point and t are written
    // all the same, so a caller must look at the return value before using them.
    EXPECT_FALSE(XQRayTriangleIntersect(triangle, XQVector(0, 0, 1), XQVector(0.2, 0.2, 1), XQVector(0, 0, 1), &hit, &t));
    EXPECT_EQ(-1.0, t);
    expectSameVec(XQVector(0.2, 0.2, 0), hit);
    // Meets the plane at (0.8, 0.8), beyond the slanted edge where x + y = 1.
    EXPECT_FALSE(XQRayTriangleIntersect(triangle, XQVector(0, 0, 1), XQVector(0.8, 0.8, 1), XQVector(0, 0, -1), &hit, &t));

    // Quad whose first fan triangle is degenerate (nodes 0, 1, 2 collinear).
    const XQVector nodes[4] = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(2, 0, 0), XQVector(1, 1, 0)};
    const int quad[4] = {0, 1, 2, 3};
    // The triangle 0, 1, 2 has no area and gives no normal, so the hit has to come from the
    // triangle 0, 2, 3, which at x = 1 reaches from y = 0 to y = 1.
    EXPECT_TRUE(XQRayIndexedPolygonIntersect(nodes, quad, 4, XQVector(1, 0.5, 1), XQVector(0, 0, -1), &hit, &t));
    expectSameVec(XQVector(1, 0.5, 0), hit);
    // Two nodes form no triangle, so there is nothing to hit.
    EXPECT_FALSE(XQRayIndexedPolygonIntersect(nodes, quad, 2, XQVector(1, 0.5, 1), XQVector(0, 0, -1), &hit, &t));

    const XQVector square[4] = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(1, 1, 0), XQVector(0, 1, 0)};
    // The point is 7 above the square: only its position seen along the normal counts, not its
    // distance from the plane.
    EXPECT_TRUE(XQPointInPolygonFast(XQVector(0, 0, 1), square, 4, XQVector(0.5, 0.5, 7)));
    EXPECT_FALSE(XQPointInPolygonFast(XQVector(0, 0, 1), square, 4, XQVector(1.5, 0.5, 0)));
    EXPECT_FALSE(XQPointInPolygonFast(XQVector(0, 0, 1), square, 0, XQVector(0.5, 0.5, 0)));

    // Both end points belong to the segment; points on the same line but past either end do not.
    EXPECT_TRUE(XQPointOnLineSegment(XQVector(0, 0, 0), XQVector(2, 2, 2), XQVector(0, 0, 0)));
    EXPECT_TRUE(XQPointOnLineSegment(XQVector(0, 0, 0), XQVector(2, 2, 2), XQVector(2, 2, 2)));
    EXPECT_TRUE(XQPointOnLineSegment(XQVector(0, 0, 0), XQVector(2, 2, 2), XQVector(1, 1, 1)));
    EXPECT_FALSE(XQPointOnLineSegment(XQVector(0, 0, 0), XQVector(2, 2, 2), XQVector(3, 3, 3)));
    EXPECT_FALSE(XQPointOnLineSegment(XQVector(0, 0, 0), XQVector(2, 2, 2), XQVector(-1, -1, -1)));

    // Neither the length nor the sign of the normals matters, and the two points may differ as
    // long as they lie in the same plane.
    EXPECT_TRUE(XQPlanesEqual(XQVector(1, 2, 0), XQVector(0, 0, 2), XQVector(5, 5, 0), XQVector(0, 0, -1)));
    EXPECT_FALSE(XQPlanesEqual(XQVector(1, 2, 1), XQVector(0, 0, 2), XQVector(5, 5, 0), XQVector(0, 0, -1)));
}

TEST(XQIntersectFunctionsTest, SpheresLinesAndCylinders)
{
    XQVectorArray points;
    // An item left from earlier use: the count of 2 below holds only if the call empties the array
    // first.
    points.AddGrow(XQVector(9, 9, 9));
    EXPECT_EQ(2, XQLineSphereIntersect(XQVector(-5, 0, 0), XQVector(5, 0, 0), XQVector(), 1.0, &points));
    ASSERT_EQ(2, points.GetNumItems());
    // The point farther along the line comes first: x = 1 lies at 0.6 of the way from -5 to 5, x =
    // -1 at 0.4.
    expectSameVec(XQVector(1, 0, 0), points[0]);
    expectSameVec(XQVector(-1, 0, 0), points[1]);
    // A tangent line returns 1 but leaves the array empty, so the return value is not the number
    // of items.
    EXPECT_EQ(1, XQLineSphereIntersect(XQVector(-5, 1, 0), XQVector(5, 1, 0), XQVector(), 1.0, &points));
    EXPECT_EQ(0, points.GetNumItems());
    EXPECT_EQ(0, XQLineSphereIntersect(XQVector(-5, 2, 0), XQVector(5, 2, 0), XQVector(), 1.0, &points));
    // Equal end points give no direction, and the result is 0 even though the point lies inside
    // the sphere.
    EXPECT_EQ(0, XQLineSphereIntersect(XQVector(0.5, 0, 0), XQVector(0.5, 0, 0), XQVector(), 1.0, &points));

    XQVector hit;
    double t = 0;
    // t counts direction lengths, not distance: the 4 units from x = -5 to x = -1 are two steps of
    // length 2.
    EXPECT_TRUE(XQRaySphereIntersect(XQVector(), 1.0, XQVector(-5, 0, 0), XQVector(2, 0, 0), 0.0, &hit, &t));
    expectSameVec(XQVector(-1, 0, 0), hit);
    EXPECT_DOUBLE_EQ(2.0, t);
    EXPECT_FALSE(XQRaySphereIntersect(XQVector(), 1.0, XQVector(-5, 2, 0), XQVector(1, 0, 0), 0.0, &hit, &t));
    // The ray passes 2 from the centre, more than 1 + 0.5, so the tolerance is not simply a length
    // added to the radius.
    EXPECT_TRUE(XQRaySphereIntersect(XQVector(), 1.0, XQVector(-5, 2, 0), XQVector(1, 0, 0), 0.5, &hit, &t));

    XQVector pa, pb;
    double ua = 0, ub = 0;
    EXPECT_FALSE(XQLineLineIntersect(XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(0, 1, 0), XQVector(1, 1, 0), &pa, &pb, &ua, &ub));
    // Both lines are unbounded: the second starts at y = 1 and comes nearest to the first at y =
    // 0, one step before its start, hence ub = -1.
    ASSERT_TRUE(XQLineLineIntersect(XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(0, 1, 1), XQVector(0, 2, 1), &pa, &pb, &ua, &ub));
    expectSameVec(XQVector(0, 0, 0), pa);
    expectSameVec(XQVector(0, 0, 1), pb);
    EXPECT_NEAR(-1.0, ub, 1e-12);

    EXPECT_TRUE(XQRayThickLineIntersect(XQVector(0, -1, 0), XQVector(0, 1, 0), 0.1, XQVector(-5, 0, 0.05),
                                        XQVector(1, 0, 0), 0.0, &hit, &t));
    EXPECT_FALSE(XQRayThickLineIntersect(XQVector(0, -1, 0), XQVector(0, 1, 0), 0.1, XQVector(-5, 0, 0.5),
                                         XQVector(1, 0, 0), 0.0, &hit, &t));

    double tIn = 0, tOut = 0;
    // Running along the axis inside the cylinder, the ray never crosses the wall, so its interval
    // is unbounded on both sides.
    EXPECT_TRUE(XQRayInfCylinderIntersect(XQVector(0.1, 0, 0), XQVector(0, 0, 1), XQVector(), XQVector(0, 0, 1), 1.0, &tIn, &tOut));
    EXPECT_EQ(-INF_PARAM, tIn);
    EXPECT_EQ(INF_PARAM, tOut);
    EXPECT_TRUE(XQRayInfCylinderIntersect(XQVector(-5, 0, 0), XQVector(1, 0, 0), XQVector(), XQVector(0, 0, 1), 1.0, &tIn, &tOut));
    EXPECT_NEAR(4.0, tIn, 1e-12);
    EXPECT_NEAR(6.0, tOut, 1e-12);

    // The finite cylinder has end caps: from z = 5 downwards the cap at z = 2 is reached after 3.
    EXPECT_TRUE(XQRayCylinderIntersect(XQVector(0, 0, 0), XQVector(0, 0, 2), 1.0, XQVector(0, 0, 5), XQVector(0, 0, -1), &hit, &t));
    EXPECT_NEAR(3.0, t, 1e-12);
    expectSameVec(XQVector(0, 0, 2), hit);
    EXPECT_TRUE(XQRayCylinderIntersect(XQVector(0, 0, 0), XQVector(0, 0, 2), 1.0, XQVector(-5, 0, 1), XQVector(1, 0, 0), &hit, &t));
    EXPECT_NEAR(4.0, t, 1e-12);
    // At z = 3 the ray would cross the endless cylinder, but it passes above the cap.
    EXPECT_FALSE(XQRayCylinderIntersect(XQVector(0, 0, 0), XQVector(0, 0, 2), 1.0, XQVector(-5, 0, 3), XQVector(1, 0, 0), &hit, &t));

    // As with the plane, a disc behind the origin is still a hit, with negative t.
    EXPECT_TRUE(XQRayDiscIntersect(XQVector(), XQVector(0, 0, 1), 1.0, XQVector(0.5, 0, 2), XQVector(0, 0, 1), &hit, &t));
    EXPECT_EQ(-2.0, t);
    EXPECT_FALSE(XQRayDiscIntersect(XQVector(), XQVector(0, 0, 1), 1.0, XQVector(1.5, 0, 2), XQVector(0, 0, 1), &hit, &t));
}

TEST(XQIntersectFunctionsTest, NormalsClosestNodesAndEdges)
{
    // Nodes 0, 2 and 4 span the xy plane; the odd ones are far off it and would tilt the normal if
    // they were used.
    const XQVector six[6] = {XQVector(0, 0, 0), XQVector(50, 50, 50), XQVector(1, 0, 0),
                             XQVector(-50, 20, 3),   XQVector(0, 1, 0),    XQVector(7, 7, 7)};
    XQVector normal;
    XQComputePolygonNormal(nullptr, 6, six, &normal);
    EXPECT_EQ(XQVector(0, 0, 1), normal);
    const XQVector line[3] = {XQVector(0, 0, 0), XQVector(1, 1, 1), XQVector(2, 2, 2)};
    XQComputePolygonNormal(nullptr, 3, line, &normal);
    EXPECT_EQ(XQVector(0, 0, 1), normal);
    EXPECT_FALSE(XQComputeTriangleNormal(line[0], line[1], line[2], &normal, true));
    // Without normalizing, the result is the plain cross product, whose length 4 is twice the
    // triangle's area.
    EXPECT_TRUE(XQComputeTriangleNormal(XQVector(), XQVector(2, 0, 0), XQVector(0, 2, 0), &normal, false));
    EXPECT_EQ(XQVector(0, 0, 4), normal);

    const XQVector square[4] = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(1, 1, 0), XQVector(0, 1, 0)};
    const int indices[4] = {0, 1, 2, 3};
    // Edge i runs from corner i to the next, and the last edge closes the polygon: edge 3 is the
    // side x = 0.
    EXPECT_EQ(3, XQFindClosestEdge(indices, 4, square, XQVector(-0.1, 0.5, 0)));
    EXPECT_EQ(0, XQFindClosestEdge(indices, 4, square, XQVector(0.5, -0.1, 0)));
    EXPECT_EQ(0, XQFindClosestEdge(indices, 2, square, XQVector(5, 5, 5)));
    const int shuffled[3] = {2, 0, 3};
    // With an index list the result is the node number, not the position in the list, where node 3
    // stands at 2.
    EXPECT_EQ(3, XQFindClosestNode(shuffled, 3, square, XQVector(-0.1, 0.9, 0)));
    EXPECT_EQ(-1, XQFindClosestNode(shuffled, 0, square, XQVector()));
    EXPECT_EQ(2, XQFindClosestNode(square, 4, XQVector(2, 2, 0)));

    XQVector centre;
    XQGetPolyCenteroid(indices, 4, square, &centre, nullptr);
    EXPECT_EQ(XQVector(0.5, 0.5, 0), centre);

    // A non-convex polygon crossed twice ahead of the origin: the farther crossing wins.
    const XQVector u[8] = {XQVector(0, 0, 0), XQVector(3, 0, 0), XQVector(3, 3, 0), XQVector(2, 3, 0),
                           XQVector(2, 1, 0), XQVector(1, 1, 0), XQVector(1, 3, 0), XQVector(0, 3, 0)};
    const int uIndices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    XQVector edgePoint;
    int start = -1, end = -1;
    // At y = 2 the walls stand at x = 0, 1, 2 and 3; the one reported is x = 3, between nodes 1
    // and 2.
    ASSERT_TRUE(XQIntersectPolygonEdge(XQVector(-1, 2, 0), XQVector(1, 0, 0), XQVector(0, 0, 1), uIndices, 8, u,
                                       &edgePoint, &start, &end));
    expectSameVec(XQVector(3, 2, 0), edgePoint);
    EXPECT_EQ(1, start);
    EXPECT_EQ(2, end);
    // From x = 5 every wall lies behind the origin, and crossings behind do not count.
    EXPECT_FALSE(XQIntersectPolygonEdge(XQVector(5, 2, 0), XQVector(1, 0, 0), XQVector(0, 0, 1), uIndices, 8, u,
                                        &edgePoint, &start, &end));
}

TEST(XQIntersectFunctionsTest, DuplicatedNodesAndCollapsedPolygons)
{
    const XQVector nodes[5] = {XQVector(1, 1, 1), XQVector(0, 0, 0), XQVector(1, 1, 1), XQVector(2, 0, 0),
                               XQVector(1, 1, 1)};
    int indices[6] = {0, 1, 2, 3, 4, 2};
    XQRemoveDuplicatedNodes(indices, 6, nodes, 5);
    // Nodes 0, 2 and 4 coincide. The checks ask only that their corners agree, not which of the
    // three is chosen.
    EXPECT_EQ(indices[0], indices[2]);
    EXPECT_EQ(indices[0], indices[4]);
    EXPECT_EQ(indices[0], indices[5]);
    EXPECT_EQ(1, indices[1]);
    EXPECT_EQ(3, indices[3]);

    const XQVector near[3] = {XQVector(0, 0, 0), XQVector(0, 0, 1e-7), XQVector(0, 0, 1)};
    int nearIndices[3] = {0, 1, 2};
    const int keys[3] = {2, 1, 0};
    // Nodes 0 and 1 are 1e-7 apart, within the 1e-6 given, and merge into node 0; node 2 stays on
    // its own.
    XQRemoveDuplicatedNodes(nearIndices, 3, near, 3, 1e-6, keys);
    EXPECT_EQ(0, nearIndices[1]);
    EXPECT_EQ(2, nearIndices[2]);

    int cleaned[8];
    const int a[5] = {5, 5, 7, 7, 5};
    // Dropping neighbouring repeats leaves 5, 7, 5; as the polygon is closed, the last 5 also
    // meets the first and goes, leaving 5, 7.
    EXPECT_EQ(2, XQCleanCollapsedPolygon(a, 5, true, cleaned));
    EXPECT_EQ(5, cleaned[0]);
    EXPECT_EQ(7, cleaned[1]);
    const int b[3] = {3, 3, 3};
    // A polygon that shrinks to a single node counts as nothing, so the result is 0 and not 1.
    EXPECT_EQ(0, XQCleanCollapsedPolygon(b, 3, true, cleaned));
    const int c[3] = {3, 4, 3};
    // Taken as open, the first and last nodes are not neighbours and both stay.
    EXPECT_EQ(3, XQCleanCollapsedPolygon(c, 3, false, cleaned));
    const int d[4] = {1, 2, 1, 2};
    // Only neighbouring repeats are removed; nodes that recur farther on stay.
    EXPECT_EQ(4, XQCleanCollapsedPolygon(d, 4, true, cleaned));

    int all[8] = {1, 2, 3, 6, 8, 8, 8, 8};
    unsigned char counts[3] = {3, 1, 4};
    int newTotal = 0, newPolygons = 0;
    // The lists are {1, 2, 3}, {6} and {8, 8, 8, 8}: the single node and the collapsed quad go,
    // and only the triangle is left.
    EXPECT_TRUE(XQCleanCollapsedPolygons(all, 8, counts, 3, false, &newTotal, &newPolygons));
    EXPECT_EQ(3, newTotal);
    EXPECT_EQ(1, newPolygons);
    EXPECT_EQ(3, counts[0]);

    int kept[7] = {1, 2, 3, 4, 4, 5, 6};
    unsigned char keptCounts[2] = {3, 4};
    // The work is done in place: {4, 4, 5, 6} becomes {4, 5, 6}, its count drops from 4 to 3, and
    // the total from 7 to 6.
    EXPECT_TRUE(XQCleanCollapsedPolygons(kept, 7, keptCounts, 2, true, &newTotal, &newPolygons));
    EXPECT_EQ(6, newTotal);
    EXPECT_EQ(2, newPolygons);
    EXPECT_EQ(3, keptCounts[1]);
    EXPECT_EQ(4, kept[3]);
    EXPECT_EQ(5, kept[4]);
    EXPECT_EQ(6, kept[5]);
}
