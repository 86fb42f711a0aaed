/*
 * Checks planes given as A, B, C, D with Ax + By + Cz + D = 0, and the frustum that culls points
 * and boxes with six of them. The front of a plane is where the expression is positive, and
 * coefficients are kept unnormalised, so functions that return true distances must divide by the
 * normal's length. Frustum planes face inwards, which makes a point outside once it lies behind
 * one of them. Failing calls are expected to leave the plane and the output arguments alone.
 * Scoped assertion actions and log captures let the tests observe failed preconditions without
 * stopping the run.
 */
#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfFrustum.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using zrf::BoundingBox;
using zrf::Frustum;
using zrf::Mat4d;
using zrf::Plane;
using zrf::Vec3d;

// Used where the result goes through a division or square root; results that are exact are
// compared with EXPECT_EQ instead.
void expectVecNear(const Vec3d& expected, const Vec3d& actual, double tolerance = 1e-12)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

TEST(PlaneTest, ConstructionAndDegenerateInput)
{
    // A default plane has no usable normal and counts as invalid until it is set.
    EXPECT_FALSE(Plane().isValid());
    EXPECT_TRUE(Plane(0, 0, 1, 0).isValid());

    Plane plane(1, 2, 3, 4);
    // The three points lie on one line, so they span no plane, and the earlier coefficients must
    // remain.
    EXPECT_FALSE(plane.setFromPoints(Vec3d(0, 0, 0), Vec3d(1, 1, 1), Vec3d(2, 2, 2)));
    EXPECT_EQ(Plane(1, 2, 3, 4), plane);
    EXPECT_FALSE(plane.setFromPointAndNormal(Vec3d(1, 1, 1), Vec3d(0, 0, 0)));
    EXPECT_EQ(Plane(1, 2, 3, 4), plane);
    // The static builders have no earlier plane to keep, so they report failure by returning an
    // invalid one.
    EXPECT_FALSE(Plane::fromPoints(Vec3d(1, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)).isValid());
    EXPECT_FALSE(Plane::fromPointAndNormal(Vec3d(1, 0, 0), Vec3d::ZERO).isValid());

    EXPECT_TRUE(plane.setFromPoints(Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(0, 1, 1)));
    // The edges (1, 0, 0) and (0, 1, 0) give the normal (0, 0, 1), so the order of the points
    // decides which side is the front; D is -1 as the points have z = 1.
    EXPECT_EQ(Plane(0, 0, 1, -1), plane);
    // D is minus the dot product of normal and point, -(2×2) = -4. The normal keeps its length 2.
    EXPECT_EQ(Plane(0, 2, 0, -4), Plane::fromPointAndNormal(Vec3d(7, 2, 7), Vec3d(0, 2, 0)));

    // This action turns a failed assertion into a std::logic_error, which lets the test inspect
    // its text.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::THROW_EXCEPTION);
    zrf::LogCaptureScope log("orv.zrf");
    try {
        plane.set(0, 0, 0, 1);
        FAIL() << "no assertion";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Expression: !(A == 0.0 && B == 0.0 && C == 0.0)"));
    }
}

TEST(PlaneTest, DistancesAndPointInPlane)
{
    const Plane plane(0, 0, 2, -4);
    // The expression gives 2×3 - 4 = 2, and dividing by the normal's length 2 gives 1.
    EXPECT_EQ(1.0, plane.distance(Vec3d(0, 0, 3)));
    // The value is the undivided expression and keeps its sign: 2×3 - 4 = 2 here, and -4 for the
    // point with z = 0 behind the plane.
    EXPECT_EQ(2.0, plane.distanceSquared(Vec3d(0, 0, 3)));
    EXPECT_EQ(-4.0, plane.distanceSquared(Vec3d(5, 5, 0)));
    // The origin is behind this plane, at signed distance -4/2 = -2, yet the result is positive.
    EXPECT_EQ(2.0, plane.distanceToOrigin());
    EXPECT_EQ(Vec3d(0, 0, 2), plane.pointInPlane());
    EXPECT_EQ(Vec3d(0, 0, 2), plane.normal());

    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope log("orv.zrf");
    // An invalid plane has a normal of length zero to divide by. The assertion is logged and zero
    // is returned, once for each of the two calls.
    EXPECT_EQ(0.0, Plane().distance(Vec3d(1, 2, 3)));
    EXPECT_EQ(Vec3d::ZERO, Plane().pointInPlane());
    ASSERT_EQ(2u, log.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (factor > 0.0)"), log.messages()[0]);
}

TEST(PlaneTest, FlipAndSides)
{
    Plane plane(1, -2, 0.5, 3);
    plane.flip();
    // Flipping negates all four coefficients, so the same points stay on the plane while front and
    // back swap.
    EXPECT_EQ(Plane(-1, 2, -0.5, -3), plane);
    plane.flip();
    EXPECT_EQ(Plane(1, -2, 0.5, 3), plane);

    const Plane z(0, 0, 1, 0);
    EXPECT_EQ(Plane::FRONT_SIDE, z.side(Vec3d(0, 0, 1)));
    EXPECT_EQ(Plane::BACK_SIDE, z.side(Vec3d(0, 0, -1)));
    EXPECT_EQ(Plane::ON_PLANE, z.side(Vec3d(5, 5, 0)));
    Plane flipped = z;
    flipped.flip();
    EXPECT_EQ(Plane::BACK_SIDE, flipped.side(Vec3d(0, 0, 1)));
    EXPECT_EQ(Plane::FRONT_SIDE, flipped.side(Vec3d(0, 0, -1)));

    struct Case { const char* name; std::vector<Vec3d> points; Plane::Side side; };
    // Points on the plane don't influence the result, so a list with none off the plane, the empty
    // list included, gives ON_PLANE. BOTH_SIDES needs a point on either side.
    const Case cases[] = {
        {"none", {}, Plane::ON_PLANE},
        {"all on", {Vec3d(0, 0, 0), Vec3d(1, 2, 0)}, Plane::ON_PLANE},
        {"front and on", {Vec3d(0, 0, 0), Vec3d(1, 2, 3)}, Plane::FRONT_SIDE},
        {"back", {Vec3d(0, 0, -1), Vec3d(1, 2, -3)}, Plane::BACK_SIDE},
        {"both", {Vec3d(0, 0, -1), Vec3d(0, 0, 0), Vec3d(1, 2, 3)}, Plane::BOTH_SIDES},
    };
    for (const Case& c : cases) {
        const zrf::Array<Vec3d> points(c.points);
        EXPECT_EQ(c.side, z.side(points)) << c.name;
    }
}

TEST(PlaneTest, Projections)
{
    const Plane plane(0, 0, 2, -4);
    Vec3d projected(9, 9, 9);
    EXPECT_TRUE(plane.projectVector(Vec3d(1, 2, 3), &projected));
    // The part along the normal is removed: (1, 2, 3) loses its z. The plane's offset plays no
    // role for a vector.
    expectVecNear(Vec3d(1, 2, 0), projected);
    projected.set(9, 9, 9);
    // A vector along the normal has nothing left after projection, so the call fails and the
    // output keeps its 9s.
    EXPECT_FALSE(plane.projectVector(Vec3d(0, 0, 5), &projected));
    EXPECT_EQ(Vec3d(9, 9, 9), projected);

    expectVecNear(Vec3d(3, -1, 2), plane.projectPoint(Vec3d(3, -1, 7)));
    EXPECT_EQ(Vec3d(0, 0, 2), plane.projectPoint(Vec3d(0, 0, -5)));
}

TEST(PlaneTest, PlaneIntersection)
{
    Vec3d point(9, 9, 9);
    Vec3d direction(9, 9, 9);
    // The normals are parallel, so the planes z = 0 and z = 0.5 share no line, and neither output
    // may be written.
    EXPECT_FALSE(Plane(0, 0, 1, 0).intersect(Plane(0, 0, 2, -1), &point, &direction));
    EXPECT_EQ(Vec3d(9, 9, 9), point);
    EXPECT_EQ(Vec3d(9, 9, 9), direction);

    EXPECT_TRUE(Plane(0, 0, 1, 0).intersect(Plane(1, 0, 0, 0), &point, &direction));
    EXPECT_EQ(Vec3d(0, 0, 0), point);
    // The direction is the cross product of this normal and the other one, (0, 0, 1) × (1, 0, 0);
    // swapping the planes would reverse it.
    EXPECT_EQ(Vec3d(0, 1, 0), direction);

    // z = 2 and y = 3 meet in a line along x; the point solves both planes.
    EXPECT_TRUE(Plane(0, 0, 1, -2).intersect(Plane(0, 1, 0, -3), &point));
    EXPECT_EQ(Vec3d(0, 3, 2), point);

    // General planes: the point lies on both and the direction is perpendicular to both normals.
    const Plane a(1, 2, 3, -4);
    const Plane b(-2, 1, 0.5, 1);
    ASSERT_TRUE(a.intersect(b, &point, &direction));
    EXPECT_NEAR(0.0, a.distanceSquared(point), 1e-12);
    EXPECT_NEAR(0.0, b.distanceSquared(point), 1e-12);
    EXPECT_NEAR(0.0, direction.dot(a.normal()), 1e-12);
    // The direction has unit length although neither normal has.
    EXPECT_NEAR(1.0, direction.length(), 1e-12);
}

TEST(PlaneTest, SegmentIntersection)
{
    const Plane plane(0, 0, 1, -1);
    Vec3d hit;
    // The crossing lies at t = (1 - 0) / (2 - 0) = 0.5 along the segment, hence (1, 0, 1).
    EXPECT_TRUE(plane.intersect(Vec3d(0, 0, 0), Vec3d(2, 0, 2), &hit));
    EXPECT_EQ(Vec3d(1, 0, 1), hit);
    EXPECT_TRUE(plane.intersect(Vec3d(0, 0, 0), Vec3d(0, 0, 1), &hit)); // ends on the plane: t = 1
    EXPECT_EQ(Vec3d(0, 0, 1), hit);
    // The hit point is optional; null asks just whether there is a crossing.
    EXPECT_TRUE(plane.intersect(Vec3d(0, 0, 1), Vec3d(0, 0, 5), nullptr)); // starts on it: t = 0
    // Here t = (1 - 2) / (5 - 2) = -1/3, so the line meets the plane but the segment does not.
    EXPECT_FALSE(plane.intersect(Vec3d(0, 0, 2), Vec3d(0, 0, 5), &hit));
    // A segment within the plane has no single crossing point and counts as a miss.
    EXPECT_FALSE(plane.intersect(Vec3d(0, 0, 1), Vec3d(3, 0, 1), &hit)); // lying in the plane
    EXPECT_FALSE(plane.intersect(Vec3d(0, 0, 0), Vec3d(3, 0, 0), &hit)); // parallel
}

TEST(PlaneTest, TransformFollowsGeometry)
{
    Plane plane(0, 0, 1, -1);
    plane.transform(Mat4d::fromTranslation(Vec3d(0, 0, 5)));
    // The plane z = 1 moves up by 5 to z = 6.
    EXPECT_DOUBLE_EQ(6.0, plane.distanceToOrigin());
    EXPECT_EQ(Plane::ON_PLANE, plane.side(Vec3d(3, 4, 6)));

    Plane rotated(1, 2, 2, -6);
    rotated.transform(Mat4d::fromRotation(Vec3d(1, -1, 0.5), 1.1));
    // The rotation axis passes through the origin, so the distance 6/3 = 2 is kept.
    EXPECT_NEAR(2.0, rotated.distanceToOrigin(), 1e-12);

    // A non-uniform scaling and a shear: points of the plane must stay on the transformed plane,
    // and the front side must stay the front side.
    const Mat4d shear(1, 0.5, 0, 1, 0, 1, 0, -2, 0, 0, 1, 0.5, 0, 0, 0, 1);
    // A normal can't be transformed like a point here: x + y + z = 1 becomes x + y/4 + 4z = 1,
    // while applying the scaling to the normal would give (1, 4, 0.25).
    const Mat4d scale = Mat4d::fromScaling(Vec3d(1, 4, 0.25));
    // A mirroring has a negative determinant, which would swap front and back if the sign were
    // lost or applied twice.
    const Mat4d mirror = Mat4d::fromScaling(Vec3d(-1, 1, 1));
    const Mat4d matrices[] = {shear, scale, mirror, shear * scale * mirror};
    for (const Mat4d& m : matrices) {
        const Plane original(1, 1, 1, -1);
        Plane moved = original;
        moved.transform(m);
        // The coordinates of these points sum to 1, so they satisfy the original equation, for
        // example 2 - 3 + 2 = 1.
        const Vec3d onPlane[] = {Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), Vec3d(2, -3, 2)};
        for (const Vec3d& p : onPlane) {
            EXPECT_NEAR(0.0, moved.distance(p.getTransformedPoint(m)), 1e-12);
        }
        EXPECT_EQ(Plane::FRONT_SIDE, moved.side(Vec3d(1, 1, 1).getTransformedPoint(m)));
        EXPECT_EQ(Plane::BACK_SIDE, moved.side(Vec3d(0, 0, 0).getTransformedPoint(m)));
    }

    // A matrix without inverse has no image plane: the plane stays as it was.
    Plane flat(0, 0, 1, -1);
    flat.transform(Mat4d::fromScaling(Vec3d(1, 1, 0)));
    EXPECT_EQ(Plane(0, 0, 1, -1), flat);
}

// Builds the cube from -1 to 1 on the three axes with normals facing inwards: LEFT means x + 1 >=
// 0 and RIGHT means -x + 1 >= 0.
Frustum unitCubeFrustum()
{
    Frustum frustum;
    frustum.setPlane(Frustum::LEFT, Plane(1, 0, 0, 1));
    frustum.setPlane(Frustum::RIGHT, Plane(-1, 0, 0, 1));
    frustum.setPlane(Frustum::BOTTOM, Plane(0, 1, 0, 1));
    frustum.setPlane(Frustum::TOP, Plane(0, -1, 0, 1));
    frustum.setPlane(Frustum::NEAR, Plane(0, 0, 1, 1));
    frustum.setPlane(Frustum::FAR, Plane(0, 0, -1, 1));
    return frustum;
}

TEST(FrustumTest, PlanesAndEquality)
{
    Frustum a;
    EXPECT_FALSE(a.plane(Frustum::TOP).isValid());
    a.setPlane(Frustum::TOP, Plane(0, -1, 0, 1));
    a.setPlane(Frustum::NEAR, Plane(0, 0, 1, 1));
    Frustum b;
    b.setPlane(Frustum::NEAR, Plane(0, 0, 1, 1));
    EXPECT_NE(a, b);
    b.setPlane(Frustum::TOP, Plane(0, -1, 0, 1));
    // The planes were set in a different order in the two frustums; equality goes by side, not by
    // order.
    EXPECT_EQ(a, b);
    b.setPlane(Frustum::TOP, Plane(0, -1, 0, 2));
    EXPECT_NE(a, b);
    EXPECT_EQ(Plane(0, -1, 0, 2), b.plane(Frustum::TOP));

    Frustum copy(a);
    EXPECT_EQ(a, copy);
    copy = b;
    EXPECT_EQ(b, copy);

    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope log("orv.zrf");
    // An invalid plane and a side out of range are both refused, with one assertion each. Reading
    // the unset side afterwards adds no message.
    a.setPlane(Frustum::LEFT, Plane());
    a.setPlane(Frustum::COUNT, Plane(1, 0, 0, 0));
    EXPECT_FALSE(a.plane(Frustum::LEFT).isValid());
    ASSERT_EQ(2u, log.messages().size());
    EXPECT_EQ(zrf::String("ASSERT:  (plane.isValid())"), log.messages()[0]);
    EXPECT_EQ(zrf::String("ASSERT:  (side < COUNT)"), log.messages()[1]);
}

TEST(FrustumTest, PointsAndBoxesOutside)
{
    const Frustum frustum = unitCubeFrustum();
    struct PointCase { Vec3d p; bool outside; };
    // Points on a face, an edge or a corner count as inside; a point has to be strictly behind a
    // plane to be outside.
    const PointCase points[] = {
        {Vec3d(0, 0, 0), false}, {Vec3d(1, 0, 0), false}, {Vec3d(1, 1, 1), false},
        {Vec3d(1.01, 0, 0), true}, {Vec3d(0, 0, -2), true},
    };
    for (const PointCase& c : points) EXPECT_EQ(c.outside, frustum.isOutside(c.p)) << c.p.x() << " " << c.p.z();

    struct BoxCase { const char* name; BoundingBox box; bool outside; };
    // A box is outside when it lies wholly behind one plane. The enclosing box has no corner
    // inside the cube and must still be kept, so testing corners for being inside would not do.
    const BoxCase boxes[] = {
        {"inside", BoundingBox(Vec3d(-0.5, -0.5, -0.5), Vec3d(0.5, 0.5, 0.5)), false},
        {"straddling", BoundingBox(Vec3d(0.5, 0.5, 0.5), Vec3d(3, 3, 3)), false},
        {"enclosing", BoundingBox(Vec3d(-5, -5, -5), Vec3d(5, 5, 5)), false},
        {"touching", BoundingBox(Vec3d(1, 0, 0), Vec3d(2, 1, 1)), false},
        {"right of it", BoundingBox(Vec3d(1.5, 0, 0), Vec3d(2, 1, 1)), true},
        {"behind", BoundingBox(Vec3d(-1, -1, -9), Vec3d(1, 1, -1.5)), true},
    };
    for (const BoxCase& c : boxes) EXPECT_EQ(c.outside, frustum.isOutside(c.box)) << c.name;

    // A wedge x + y <= 1, x - y <= 1: a box beyond its tip is outside both planes together but
    // behind neither alone, so the test (conservatively) keeps it.
    Frustum wedge = frustum;
    wedge.setPlane(Frustum::RIGHT, Plane(-1, -1, 0, 1));
    wedge.setPlane(Frustum::TOP, Plane(-1, 1, 0, 1));
    // Moves the lower bound to y >= -5, so that it plays no part in the wedge checks.
    wedge.setPlane(Frustum::BOTTOM, Plane(0, 1, 0, 5));
    // The corner (1.2, -0.5) gives 1 - 1.2 + 0.5 = 0.3 for RIGHT, and (1.2, 0.5) gives the same
    // for TOP, so neither plane rejects the box. From x = 2.2 on the best value is -0.7, and the
    // next box is rejected.
    EXPECT_FALSE(wedge.isOutside(BoundingBox(Vec3d(1.2, -0.5, 0), Vec3d(1.5, 0.5, 0.5))));
    EXPECT_TRUE(wedge.isOutside(BoundingBox(Vec3d(2.2, -0.5, 0), Vec3d(2.5, 0.5, 0.5))));

    Frustum moved = frustum;
    moved.transform(Mat4d::fromTranslation(Vec3d(10, 0, 0)));
    EXPECT_TRUE(moved.isOutside(Vec3d(0, 0, 0)));
    EXPECT_FALSE(moved.isOutside(Vec3d(10.5, 0, 0)));
}

// A frustum a camera could not build (one plane degenerate, so none is set) culls nothing: everything is
// inside, and the incomplete frustum is logged as an error where it once failed an assertion.
TEST(FrustumTest, IncompleteFrustumCullsNothingAndLogs)
{
    Frustum partial;
    partial.setPlane(Frustum::LEFT, Plane(1, 0, 0, 1));
    const Frustum empty;
    // With this action an assertion raised by isOutside() would throw and fail the test, so
    // passing shows the incomplete frustum is handled without one.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::THROW_EXCEPTION);
    // The cast gives both list elements the type const Frustum*, which the deduction of the list
    // type needs.
    for (const Frustum* frustum : {static_cast<const Frustum*>(&partial), &empty})
    {
        zrf::LogCaptureScope log("orv.zrf");
        // The point is behind the LEFT plane that partial does have, so planes already set must
        // not be used on their own.
        EXPECT_FALSE(frustum->isOutside(Vec3d(-100, 0, 0)));
        EXPECT_FALSE(frustum->isOutside(BoundingBox(Vec3d(-60, 50, 50), Vec3d(-50, 60, 60))));
        // The capture is created anew for each frustum, so the two messages come from the two
        // calls above.
        ASSERT_EQ(2u, log.messages().size());
        EXPECT_EQ(zrf::String("m_planes.size() == 6"), log.messages()[0]);
        EXPECT_EQ(zrf::String("m_planes.size() == 6"), log.messages()[1]);
    }
}

TEST(FrustumTest, PlanesFromProjectionRows)
{
    // Perspective projection of the volume x, y in [-1, 1] at the near plane 1, far plane 10,
    // looking along -z; the planes are sums and differences of its rows, not normalised.
    const double n = 1.0;
    const double f = 10.0;
    const Mat4d projection(n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -2.0 * f * n / (f - n), 0, 0, -1, 0);
    const auto row = [&projection](int r) {
        return std::vector<double>{projection(r, 0), projection(r, 1), projection(r, 2), projection(r, 3)};
    };
    const auto combine = [&row](int a, double sign) {
        const std::vector<double> r3 = row(3);
        const std::vector<double> ra = row(a);
        // A point is in the volume when its projected x, y and z lie between -w and w, and w is
        // row 3 applied to the point. Row 3 plus row a is thus the lower bound, row 3 minus row a
        // the upper one. LEFT becomes (1, 0, -1, 0), that is x >= z, or x >= -5 at z = -5.
        return Plane(r3[0] + sign * ra[0], r3[1] + sign * ra[1], r3[2] + sign * ra[2], r3[3] + sign * ra[3]);
    };
    Frustum frustum;
    frustum.setPlane(Frustum::LEFT, combine(0, 1));
    frustum.setPlane(Frustum::RIGHT, combine(0, -1));
    frustum.setPlane(Frustum::BOTTOM, combine(1, 1));
    frustum.setPlane(Frustum::TOP, combine(1, -1));
    frustum.setPlane(Frustum::NEAR, combine(2, 1));
    frustum.setPlane(Frustum::FAR, combine(2, -1));

    EXPECT_FALSE(frustum.isOutside(Vec3d(0, 0, -5)));
    // At z = -5 the volume reaches from -5 to 5 in x and y, so 4.9 is just inside and 5.1 just
    // outside.
    EXPECT_FALSE(frustum.isOutside(Vec3d(4.9, -4.9, -5)));
    EXPECT_TRUE(frustum.isOutside(Vec3d(5.1, 0, -5)));
    EXPECT_TRUE(frustum.isOutside(Vec3d(0, 0, -0.5)));
    EXPECT_TRUE(frustum.isOutside(Vec3d(0, 0, -10.5)));
    EXPECT_TRUE(frustum.isOutside(Vec3d(0, 0, 5)));
    // The box reaches across the far plane at z = -10 and is kept; the next one starts beyond it
    // at z = -11.
    EXPECT_FALSE(frustum.isOutside(BoundingBox(Vec3d(-20, -20, -20), Vec3d(20, 20, -8))));
    EXPECT_TRUE(frustum.isOutside(BoundingBox(Vec3d(-1, -1, -20), Vec3d(1, 1, -11))));

    // Moving the volume with the camera: the frustum of a camera at x = 100.
    frustum.transform(Mat4d::fromTranslation(Vec3d(100, 0, 0)));
    EXPECT_FALSE(frustum.isOutside(Vec3d(100, 0, -5)));
    EXPECT_TRUE(frustum.isOutside(Vec3d(0, 0, -5)));
}

} // namespace
