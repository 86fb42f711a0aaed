/*
 * Checks planes stored as four coefficients, where a point lies on the plane if a*x + b*y + c*z +
 * d is zero. Planes are built from a point and normal, from three points or from a polygon, then
 * queried for distances, projections and intersections. Some ways of building them leave the
 * normal unscaled, so several checks show which calls divide by its length. Degenerate input is
 * tested for its return value and for what happens to the output.
 */
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

// Compares with an absolute tolerance, because scaling the normal involves a square root and a
// division that need not come out exact.
void ExpectPlane(XQPlane const& p, double a, double b, double c, double d)
{
    EXPECT_NEAR(p.a, a, 1e-12);
    EXPECT_NEAR(p.b, b, 1e-12);
    EXPECT_NEAR(p.c, c, 1e-12);
    EXPECT_NEAR(p.d, d, 1e-12);
}

void ExpectVector(XQVector const& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

} // namespace

TEST(XQPlaneTest, PointAndNormalDistances)
{
    XQPlane plane;
    // The normal is scaled to length 1 and d is minus its dot product with the point, here -5.
    plane.SetFromPointAndNormal(XQVector(0, 0, 5), XQVector(0, 0, 2));
    ExpectPlane(plane, 0, 0, 1, -5);
    EXPECT_DOUBLE_EQ(plane.GetDistance(XQVector(1, 1, 7)), 2.0);
    EXPECT_DOUBLE_EQ(plane.GetDistanceToOrigin(), 5.0);
    XQVector point;
    plane.GetPoint(&point);
    ExpectVector(point, 0, 0, 5);
    XQVector projected;
    plane.ProjectPoint(XQVector(3, -2, 11), &projected);
    ExpectVector(projected, 3, -2, 5);
    EXPECT_TRUE(plane.ProjectVector(XQVector(1, 1, 1), &projected));
    ExpectVector(projected, 1, 1, 0);
    // A vector along the normal has no direction left within the plane, so the call fails and must
    // not write its output.
    XQVector untouched(9, 9, 9);
    EXPECT_FALSE(plane.ProjectVector(XQVector(0, 0, 4), &untouched));
    ExpectVector(untouched, 9, 9, 9);
    // The arguments are normal, point on the plane and point to test: 8 - 5 = 3 along z.
    EXPECT_DOUBLE_EQ(XQPlane::Evaluate(XQVector(0, 0, 1), XQVector(0, 0, 5), XQVector(4, 4, 8)), 3.0);

    XQPlane three;
    // The coefficients stay unscaled: (2,0,0) x (0,3,0) = (0,0,6), so d is -6. At z = 4 the
    // equation gives 24 - 6 = 18. GetDistance divides by the length 6 and returns 3, while
    // GetDistanceSignOnly returns the 18 as it is.
    three.SetFromPoints(XQVector(0, 0, 1), XQVector(2, 0, 1), XQVector(0, 3, 1));
    ExpectPlane(three, 0, 0, 6, -6);
    EXPECT_DOUBLE_EQ(three.GetDistance(XQVector(0, 0, 4)), 3.0);
    EXPECT_DOUBLE_EQ(three.GetDistanceSignOnly(XQVector(0, 0, 4)), 18.0);
}

TEST(XQPlaneTest, DegeneratePlane)
{
    // With a zero normal a distance would mean dividing by zero. DBL_MAX is returned instead,
    // Normalize changes nothing, not even d, and GetPoint writes the origin.
    XQPlane plane(0, 0, 0, 3);
    EXPECT_EQ(plane.GetDistance(XQVector(1, 2, 3)), DBL_MAX);
    EXPECT_EQ(plane.GetDistanceToOrigin(), DBL_MAX);
    EXPECT_FALSE(plane.IsValid());
    plane.Normalize();
    ExpectPlane(plane, 0, 0, 0, 3);
    XQVector point(1, 1, 1);
    plane.GetPoint(&point);
    ExpectVector(point, 0, 0, 0);
    XQVector normal;
    EXPECT_FALSE(plane.GetNormal(&normal));
}

TEST(XQPlaneTest, EqualityNormalisesBothSides)
{
    EXPECT_TRUE(XQPlane(0, 0, 2, -10) == XQPlane(0, 0, 1, -5));
    // Both describe the points with z = 5, but the normals face opposite ways. The sides are
    // swapped, so the planes are not equal.
    EXPECT_FALSE(XQPlane(0, 0, 2, -10) == XQPlane(0, 0, -1, 5));
    XQPlane flipped(0, 0, 1, -5);
    flipped.Flip();
    ExpectPlane(flipped, 0, 0, -1, 5);
}

TEST(XQPlaneTest, NewellFitOfPolygons)
{
    XQVectorArray square;
    square.AddGrow(XQVector(0, 0, 0));
    square.AddGrow(XQVector(1, 0, 0));
    square.AddGrow(XQVector(1, 1, 0));
    square.AddGrow(XQVector(0, 1, 0));
    XQPlane plane;
    // The corners run counter-clockwise seen from +z, which makes the normal point to +z.
    EXPECT_TRUE(plane.SetFromPolygon(square));
    ExpectPlane(plane, 0, 0, 1, 0);

    for (int i = 0; i < 4; ++i)
    {
        square[i].z = 2.0;
    }
    EXPECT_TRUE(plane.SetFromPolygon(square));
    ExpectPlane(plane, 0, 0, 1, -2);

    // A slightly warped quad: the fit passes through the centroid with a normal close to z.
    XQVectorArray warped;
    warped.AddGrow(XQVector(0, 0, 0.1));
    warped.AddGrow(XQVector(2, 0, -0.1));
    warped.AddGrow(XQVector(2, 2, 0.1));
    warped.AddGrow(XQVector(0, 2, -0.1));
    EXPECT_TRUE(plane.SetFromPolygon(warped));
    // The heights of +0.1 and -0.1 cancel out, so the centroid is (1,1,0).
    EXPECT_NEAR(plane.GetDistance(XQVector(1, 1, 0)), 0.0, 1e-12);
    EXPECT_GT(plane.c, 0.99);

    XQVectorArray empty;
    // Filled with other values first, to show that a failed fit clears the plane and does not keep
    // the old one.
    plane = XQPlane(1, 2, 3, 4);
    EXPECT_FALSE(plane.SetFromPolygon(empty));
    ExpectPlane(plane, 0, 0, 0, 0);
    // Points on one line span no area, so no normal can be derived from them.
    XQVectorArray line;
    line.AddGrow(XQVector(0, 0, 0));
    line.AddGrow(XQVector(1, 1, 1));
    line.AddGrow(XQVector(2, 2, 2));
    EXPECT_FALSE(plane.SetFromPolygon(line));
}

TEST(XQPlaneTest, IntersectAndOrientation)
{
    XQPlane const z0(0, 0, 1, 0);
    XQPlane const x0(1, 0, 0, 0);
    XQVector point(7, 7, 7);
    XQVector direction;
    EXPECT_TRUE(z0.Intersect(x0, &point, &direction));
    // The planes meet in the y axis. Any y is a valid point and either sign a valid direction, so
    // y is not checked and the sign is ignored.
    EXPECT_NEAR(point.x, 0.0, 1e-12);
    EXPECT_NEAR(point.z, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(direction.y), 1.0, 1e-12);

    XQPlane const a(0.0, 0.6, 0.8, -2.0);
    XQPlane const b(0.8, 0.0, -0.6, 1.0);
    EXPECT_TRUE(a.Intersect(b, &point, &direction));
    EXPECT_NEAR(a.GetDistance(point), 0.0, 1e-12);
    EXPECT_NEAR(b.GetDistance(point), 0.0, 1e-12);
    // A second point, three steps along the direction, proves that the direction runs within the
    // plane.
    EXPECT_NEAR(a.GetDistance(point + direction * 3.0), 0.0, 1e-12);

    XQVector untouched(5, 5, 5);
    // Parallel planes have no common line; the point must keep its value.
    EXPECT_FALSE(z0.Intersect(XQPlane(0, 0, 1, -3), &untouched, nullptr));
    ExpectVector(untouched, 5, 5, 5);

    XQVector orientation;
    x0.GetDefaultOrientation(&orientation);
    ExpectVector(orientation, 0, 1, 0);
    z0.GetDefaultOrientation(&orientation);
    ExpectVector(orientation, 1, 0, 0);
}

TEST(XQPlaneTest, TransformMovesThePlane)
{
    XQPlane plane(0, 0, 1, -5);
    XQMatrix4 translation;
    translation.LoadIdentity();
    // The offsets sit in the last row, index 3. Moving the plane from z = 5 by 2 puts it at z = 7,
    // hence d = -7.
    translation[3][2] = 2.0;
    plane.Transform(translation);
    ExpectPlane(plane, 0, 0, 1, -7);
    EXPECT_NEAR(plane.GetDistance(XQVector(3, 4, 7)), 0.0, 1e-12);
}
