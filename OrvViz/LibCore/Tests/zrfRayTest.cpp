/*
 * Checks the ray used for picking against triangles, quads, planes, spheres, boxes, points and
 * lines, mostly with small figures whose hit points can be worked out by hand. A ray carries two
 * optional parts: a distance filter, which limits how far away a hit may lie, and point and line
 * data, which give those thin shapes a pick radius. The filter works on squared distances
 * throughout, so a limit of 2 appears as 4. The later tests build on this by checking that both
 * parts are copied with the ray and that a transformation carries the filter along with the
 * geometry. Exact comparison is used where the arithmetic should give exact values, and a
 * tolerance of 1e-12 where rounding may enter.
 */
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using zrf::BoundingBox;
using zrf::Mat4d;
using zrf::Plane;
using zrf::Range;
using zrf::Ray;
using zrf::RayDistanceFilter;
using zrf::RayPointLineData;
using zrf::Vec3d;

// Comparing whole lists also checks the number and order of the ranges, not just their bounds.
typedef std::vector<Range<double>> Ranges;

// The direction may have any length, because setDirection normalizes it. The tables rely on this
// and pass vectors such as (1, 2, 3).
Ray makeRay(const Vec3d& origin, const Vec3d& direction)
{
    Ray ray;
    ray.setOrigin(origin);
    ray.setDirection(direction);
    return ray;
}

// The bounds are squared distances: {0, 4} accepts hits up to distance 2.
RayDistanceFilter filterOf(const Ranges& ranges)
{
    RayDistanceFilter filter;
    filter.setLegalSquaredDistanceRanges(ranges);
    return filter;
}

// A right triangle in the plane z = 0, counterclockwise when seen from +z. Its hypotenuse is x + y
// = 1, which decides the edge cases in the table below.
const Vec3d T1(0, 0, 0);
const Vec3d T2(1, 0, 0);
const Vec3d T3(0, 1, 0);

TEST(RayTest, DefaultsAndDirection)
{
    Ray ray;
    EXPECT_EQ(Vec3d(0, 0, 0), ray.origin());
    EXPECT_EQ(Vec3d(0, 0, -1), ray.direction());
    EXPECT_EQ(nullptr, ray.distanceFilter());
    EXPECT_EQ(nullptr, ray.pointLineData());

    // The length of (0, 3, 4) is 5, so the stored direction is (0, 0.6, 0.8).
    ray.setDirection(Vec3d(0, 3, 4));
    EXPECT_DOUBLE_EQ(0.6, ray.direction().y());
    EXPECT_DOUBLE_EQ(0.8, ray.direction().z());

    // The origin is above the inside of both the triangle and the quad, so only the zero direction
    // can be the reason for the misses. It has to stay zero rather than turn into NaN when it is
    // normalized.
    ray.setOrigin(Vec3d(0.2, 0.2, 1));
    ray.setDirection(Vec3d(0, 0, 0));
    EXPECT_TRUE(ray.direction().isZero());
    EXPECT_FALSE(ray.triangleIntersect(T1, T2, T3));
    EXPECT_FALSE(ray.quadIntersect(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0)));
    EXPECT_FALSE(ray.planeIntersect(Plane(0, 0, 1, 0)));
}

// Runs each case through three calls that must agree: the plain test with outputs, the variant
// with a sphere reject test, and the plain test without outputs.
TEST(RayTest, TriangleTable)
{
    // The expected point and normal are read only when hit is true, so the misses leave them at
    // their defaults.
    struct Case { const char* name; Vec3d origin; Vec3d direction; bool hit; Vec3d point; Vec3d normal; };
    const Case cases[] = {
        {"from above", Vec3d(0, 0, 1), Vec3d(0, 0, -1), true, Vec3d(0, 0, 0), Vec3d(0, 0, 1)},
        {"from below", Vec3d(0, 0, -1), Vec3d(0, 0, 1), true, Vec3d(0, 0, 0), Vec3d(0, 0, -1)},
        {"through an edge", Vec3d(0.5, 0, 3), Vec3d(0, 0, -1), true, Vec3d(0.5, 0, 0), Vec3d(0, 0, 1)},
        {"through the hypotenuse", Vec3d(0.5, 0.5, 3), Vec3d(0, 0, -1), true, Vec3d(0.5, 0.5, 0), Vec3d(0, 0, 1)},
        {"beside", Vec3d(0.5, 0.6, 3), Vec3d(0, 0, -1), false, Vec3d(), Vec3d()},
        {"behind the origin", Vec3d(0.2, 0.2, -1), Vec3d(0, 0, -1), false, Vec3d(), Vec3d()},
        {"parallel", Vec3d(0.2, 0.2, 0), Vec3d(1, 0, 0), false, Vec3d(), Vec3d()},
        {"origin on the triangle", Vec3d(0.2, 0.2, 0), Vec3d(0, 1, -1), true, Vec3d(0.2, 0.2, 0), Vec3d(0, 0, 1)},
        {"oblique", Vec3d(0.25, 0.25 - 2, 2), Vec3d(0, 1, -1), true, Vec3d(0.25, 0.25, 0), Vec3d(0, 0, 1)},
    };
    for (const Case& c : cases) {
        const Ray ray = makeRay(c.origin, c.direction);
        // No case expects (9, 9, 9), so the value shows whether a miss has left the caller's point
        // alone.
        Vec3d point(9, 9, 9);
        Vec3d normal(9, 9, 9);
        // A wrong answer here ends the whole test, since the checks below would then compare
        // meaningless outputs.
        ASSERT_EQ(c.hit, ray.triangleIntersect(T1, T2, T3, &point, &normal)) << c.name;
        Vec3d point2;
        Vec3d normal2;
        EXPECT_EQ(c.hit, ray.triangleIntersect_sphereRejectTest(T1, T2, T3, &point2, &normal2)) << c.name;
        EXPECT_EQ(c.hit, ray.triangleIntersect(T1, T2, T3)) << c.name;
        if (!c.hit) {
            EXPECT_EQ(Vec3d(9, 9, 9), point) << c.name;
            continue;
        }
        // The oblique case travels along a normalized (0, 1, -1), whose parts are not exact in
        // binary, so the point needs a tolerance.
        EXPECT_NEAR(0.0, (c.point - point).length(), 1e-12) << c.name;
        // The expected normal faces the side the ray comes from: it is (0, 0, 1) from above and
        // (0, 0, -1) from below, for the same corner order.
        EXPECT_EQ(c.normal, normal) << c.name;
        // Both variants must return equal results, so one can replace the other without moving a
        // hit.
        EXPECT_EQ(point, point2) << c.name;
        EXPECT_EQ(normal, normal2) << c.name;
    }

    // Degenerate triangles are never hit.
    const Ray down = makeRay(Vec3d(0.5, 0, 1), Vec3d(0, 0, -1));
    // The three corners lie on one line and the ray passes through that line at (0.5, 0, 0), so
    // only the missing area can rule out a hit.
    EXPECT_FALSE(down.triangleIntersect(T1, T2, Vec3d(2, 0, 0)));
    EXPECT_FALSE(down.triangleIntersect(T2, T2, T2));
}

TEST(RayTest, QuadSphereAndPlane)
{
    const Vec3d q1(0, 0, 0), q2(2, 0, 0), q3(2, 1, 0), q4(0, 1, 0);
    Vec3d point;
    // At x = 1.5 the diagonal from q1 to q3 is at y = 0.75, so this point lies just outside the
    // triangle q1 q2 q3. A test of that half alone would miss it.
    EXPECT_TRUE(makeRay(Vec3d(1.5, 0.8, 5), Vec3d(0, 0, -1)).quadIntersect(q1, q2, q3, q4, &point));
    EXPECT_EQ(Vec3d(1.5, 0.8, 0), point);
    // The ray meets the corner q3 exactly, from below. Corners count as inside, and the output
    // point may be null.
    EXPECT_TRUE(makeRay(Vec3d(2, 1, -5), Vec3d(0, 0, 1)).quadIntersect(q1, q2, q3, q4, nullptr));
    EXPECT_FALSE(makeRay(Vec3d(2.1, 0.5, 5), Vec3d(0, 0, -1)).quadIntersect(q1, q2, q3, q4, &point));
    EXPECT_FALSE(makeRay(Vec3d(1, 0.5, 5), Vec3d(0, 0, 1)).quadIntersect(q1, q2, q3, q4, &point));

    const Ray ray = makeRay(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    // The line passes the centre at distance 1, equal to the radius, so touching counts as a hit.
    // In the next call 1.1 squared is 1.21, which exceeds 1.
    EXPECT_TRUE(ray.sphereIntersectRadiusSquaredTest(Vec3d(5, 1, 0), 1.0));
    EXPECT_FALSE(ray.sphereIntersectRadiusSquaredTest(Vec3d(5, 1.1, 0), 1.0));
    EXPECT_TRUE(ray.sphereIntersectRadiusSquaredTest(Vec3d(-5, 0.5, 0), 1.0)); // the line, both ways

    // The four numbers are A, B, C and D in Ax + By + Cz + D = 0, so this plane is x = 3. The next
    // one, -2x + 6 = 0, is the same plane, which shows that the normal need not have unit length.
    EXPECT_TRUE(ray.planeIntersect(Plane(1, 0, 0, -3), &point));
    EXPECT_EQ(Vec3d(3, 0, 0), point);
    EXPECT_TRUE(ray.planeIntersect(Plane(-2, 0, 0, 6), &point)); // hit from the back
    EXPECT_EQ(Vec3d(3, 0, 0), point);
    EXPECT_FALSE(ray.planeIntersect(Plane(1, 0, 0, 3), &point)); // behind
    EXPECT_FALSE(ray.planeIntersect(Plane(0, 1, 0, -3), &point)); // parallel
}

// Covers entry through a face, entry at an edge, a start inside the box, and several ways to miss.
TEST(RayTest, BoxTable)
{
    const BoundingBox box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    struct Case { const char* name; Vec3d origin; Vec3d direction; bool hit; Vec3d point; };
    // A ray that starts inside is hit at its own origin, not at the wall where it leaves. The case
    // "passing by" reaches x = 0 only at y = 2.5, already above the box.
    const Case cases[] = {
        {"inside", Vec3d(0.5, 0.5, 0.5), Vec3d(1, 2, 3), true, Vec3d(0.5, 0.5, 0.5)},
        {"from the left", Vec3d(-2, 0.5, 0.5), Vec3d(1, 0, 0), true, Vec3d(0, 0.5, 0.5)},
        {"from above", Vec3d(0.25, 0.75, 4), Vec3d(0, 0, -1), true, Vec3d(0.25, 0.75, 1)},
        {"oblique", Vec3d(-1, -1, 0.5), Vec3d(1, 1, 0), true, Vec3d(0, 0, 0.5)},
        {"pointing away", Vec3d(-2, 0.5, 0.5), Vec3d(-1, 0, 0), false, Vec3d()},
        {"parallel outside", Vec3d(-2, 1.5, 0.5), Vec3d(1, 0, 0), false, Vec3d()},
        {"passing by", Vec3d(-2, 0.5, 0.5), Vec3d(1, 1, 0), false, Vec3d()},
    };
    for (const Case& c : cases) {
        // Unlike in the triangle table, the point is not checked after a miss.
        Vec3d point(9, 9, 9);
        EXPECT_EQ(c.hit, makeRay(c.origin, c.direction).boxIntersect(box, &point)) << c.name;
        if (c.hit) {
            EXPECT_NEAR(0.0, (c.point - point).length(), 1e-12) << c.name;
        }
    }
    // A default-constructed box holds nothing and must not be hit from any origin; here the origin
    // is the one that lies inside the box above.
    EXPECT_FALSE(makeRay(Vec3d(0.5, 0.5, 0.5), Vec3d(1, 0, 0)).boxIntersect(BoundingBox()));
}

TEST(RayTest, DistanceFilterOnHits)
{
    Ray ray = makeRay(Vec3d(0.2, 0.2, 3), Vec3d(0, 0, -1));
    // The largest legal distance is 2, since 2 squared is 4.
    ray.setDistanceFilter(filterOf({Range<double>(0, 4)}));
    EXPECT_FALSE(ray.triangleIntersect(T1, T2, T3)); // distance 3: 9 > 4
    // From here the distance is 1.5, and 2.25 lies within 0 to 4.
    ray.setOrigin(Vec3d(0.2, 0.2, 1.5));
    EXPECT_TRUE(ray.triangleIntersect(T1, T2, T3));

    // A filter without ranges rejects every hit test but the box test.
    ray.setDistanceFilter(RayDistanceFilter());
    // Without this data the point and line tests would fail anyway, and their results would say
    // nothing about the filter.
    RayPointLineData data;
    ray.setPointLineData(data);
    EXPECT_FALSE(ray.triangleIntersect(T1, T2, T3));
    // T1, T2, (1, 1, 0), T3 go round the unit square in order.
    EXPECT_FALSE(ray.quadIntersect(T1, T2, Vec3d(1, 1, 0), T3));
    EXPECT_FALSE(ray.planeIntersect(Plane(0, 0, 1, 0)));
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.2, 0.2, 0)));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0.2, 0), Vec3d(1, 0.2, 0)));
    EXPECT_TRUE(ray.boxIntersect(BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1))));

    // Taking the filter away makes the same plane and point hits succeed, so the misses above came
    // from the filter and not from the geometry.
    ray.setNoDistanceFilter();
    EXPECT_EQ(nullptr, ray.distanceFilter());
    EXPECT_TRUE(ray.planeIntersect(Plane(0, 0, 1, 0)));
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0.2, 0.2, 0)));
}

// Ranges are cleaned when they are set: bounds are clamped to 0 through DBL_MAX, and a range whose
// minimum exceeds its maximum is dropped.
TEST(RayDistanceFilterTest, ClampingAndRanges)
{
    struct Case { double in; double out; };
    // DBL_MAX is about 1.8e308, yet 1e308 is already raised to it while 9e307 stays as it is, so
    // the cut lies between those two. NaN becomes 0.
    const Case cases[] = {
        {-5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), DBL_MAX}, {1e308, DBL_MAX},
        {9e307, 9e307}, {0, 0}, {3.5, 3.5}, {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, RayDistanceFilter::clampBetweenZeroAndUndef(c.in)) << c.in;

    // Reversed limits are not swapped. They leave an empty list, which accepts no distance.
    EXPECT_TRUE(RayDistanceFilter::fromMinMaxLegalDistance(2, 1).legalSquaredDistanceRangesArr().empty());
    // Distances 1 to 2 are stored as their squares, 1 to 4.
    EXPECT_EQ(Ranges({Range<double>(1, 4)}), RayDistanceFilter::fromMinMaxLegalDistance(1, 2).legalSquaredDistanceRangesArr());
    // The -3 must be clamped before it is squared, or the lower bound would become 9.
    EXPECT_EQ(Ranges({Range<double>(0, DBL_MAX)}),
              RayDistanceFilter::fromMinMaxLegalDistance(-3, DBL_MAX).legalSquaredDistanceRangesArr());
    // The square of 1e200 overflows a double, and the result is held at DBL_MAX.
    EXPECT_EQ(Ranges({Range<double>(0, DBL_MAX)}),
              RayDistanceFilter::fromMinMaxLegalDistance(0, 1e200).legalSquaredDistanceRangesArr());

    // The expected list keeps the order given: ranges are neither sorted nor merged, so (0, 0)
    // stays although (0, 10) covers it. The infinite bound becomes DBL_MAX.
    const RayDistanceFilter filter = filterOf({Range<double>(0, 10), Range<double>(-5, -1), Range<double>(20, 30),
                                               Range<double>(5, 2), Range<double>(40, std::numeric_limits<double>::infinity())});
    // (-5, -1) clamps to (0, 0), which is kept; (5, 2) is dropped.
    EXPECT_EQ(Ranges({Range<double>(0, 10), Range<double>(0, 0), Range<double>(20, 30), Range<double>(40, DBL_MAX)}),
              filter.legalSquaredDistanceRangesArr());
    // Both ends of a range belong to it, here the upper end of the first and, in the next line,
    // the lower end of the third.
    EXPECT_TRUE(filter.isSquaredDistanceInRange(10));
    EXPECT_TRUE(filter.isSquaredDistanceInRange(20));
    EXPECT_FALSE(filter.isSquaredDistanceInRange(15));
    EXPECT_TRUE(filter.isSquaredDistanceInRange(1e300));

    RayDistanceFilter single;
    single.setLegalSquaredDistanceRange(Range<double>(3, 2));
    EXPECT_TRUE(single.legalSquaredDistanceRangesArr().empty());
    // 2.5 lies between the two reversed bounds, so it would be accepted if they had been swapped.
    EXPECT_FALSE(single.isSquaredDistanceInRange(2.5));
}

// Intersecting returns a new filter and leaves the first one usable, while scaling changes the
// filter it is called on.
TEST(RayDistanceFilterTest, IntersectAndScale)
{
    const RayDistanceFilter filter = filterOf({Range<double>(0, 10), Range<double>(20, 30)});
    // 5 to 25 overlaps both stored ranges and is split by the gap: 5 to 10 and 20 to 25 remain.
    EXPECT_EQ(Ranges({Range<double>(5, 10), Range<double>(20, 25)}),
              filter.intersectedWithSquaredDistanceRanges({Range<double>(5, 25)}).legalSquaredDistanceRangesArr());
    // -1 to 2 is clamped and gives 0 to 2, 8 to 12 is cut to 8 to 10 by the first range, and 28 to
    // 40 is cut to 28 to 30 by the second.
    EXPECT_EQ(Ranges({Range<double>(0, 2), Range<double>(8, 10), Range<double>(28, 30)}),
              filter.intersectedWithSquaredDistanceRanges({Range<double>(-1, 2), Range<double>(8, 12), Range<double>(28, 40)})
                  .legalSquaredDistanceRangesArr());
    // Ranges that only touch share one value, which is kept as 10 to 10 because the bounds are
    // inclusive.
    EXPECT_EQ(Ranges({Range<double>(10, 10)}),
              filter.intersectedWithSquaredDistanceRange(Range<double>(10, 15)).legalSquaredDistanceRangesArr());
    // An empty list means that nothing is legal, not that there is no limit, so the result is
    // empty whichever side lacks ranges.
    EXPECT_TRUE(filter.intersectedWithSquaredDistanceRanges({}).legalSquaredDistanceRangesArr().empty());
    EXPECT_TRUE(RayDistanceFilter().intersectedWithSquaredDistanceRange(Range<double>(0, 1)).legalSquaredDistanceRangesArr().empty());

    RayDistanceFilter scaled = filterOf({Range<double>(1, 4), Range<double>(9, DBL_MAX)});
    // Doubling distances multiplies their squares by 4. DBL_MAX stands for no upper limit and must
    // stay put.
    scaled.scaleDistances(2);
    EXPECT_EQ(Ranges({Range<double>(4, 16), Range<double>(36, DBL_MAX)}), scaled.legalSquaredDistanceRangesArr());
}

TEST(RayTest, PickRadiusOfPoints)
{
    Ray ray = makeRay(Vec3d(0, 0, 0), Vec3d(0, 0, -1));
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0, 0, -5))); // no point and line data
    ray.setPointLineData(RayPointLineData());          // size 1, pixel height 1: radius 0.5

    Vec3d hit;
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0.4, 0, -5), &hit));
    // The centre is 0.4 from the ray and the radius is 0.5, so the ray enters sqrt(0.25 - 0.16) =
    // 0.3 before the closest point, at z = -4.7.
    EXPECT_NEAR(-5.0 + std::sqrt(0.25 - 0.16), hit.z(), 1e-12); // where the ray enters the pick sphere
    // The hit is reported on the ray at x = 0, not at the point itself.
    EXPECT_EQ(0.0, hit.x());
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.6, 0, -5), &hit));
    // A distance equal to the radius still counts.
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0, 0.5, -5)));

    // Hits behind the origin are rejected; a point whose pick sphere holds the origin is hit there.
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0, 0, 5)));
    // This pick sphere holds the origin too, as the point is about 0.32 away, but its centre lies
    // behind the ray and that decides.
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.1, 0, 0.3)));
    // The sphere would be entered at about z = 0.19, behind the origin, so the hit is moved to the
    // origin.
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0.1, 0, -0.3), &hit));
    EXPECT_EQ(Vec3d(0, 0, 0), hit);

    // The distance filter sees the entry distance.
    ray.setDistanceFilter(filterOf({Range<double>(0, 16)}));
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0, 0, -5)));
    // The entry distance is 4.4 - 0.5 = 3.9, whose square 15.21 is within 16. The point's own
    // distance would give 19.36 and be rejected.
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0, 0, -4.4)));
}

TEST(RayTest, PerspectivePickRadiusGrowsWithDepth)
{
    RayPointLineData data;
    data.isPerspective = true;
    data.nearPlaneDistance = 1.0;
    data.frontPlanePixelHeight = 0.01;
    // 10 pixels of height 0.01 make a diameter of 0.1.
    data.pointLineSizeInPixels = 10; // radius 0.05 on the near plane
    data.viewDirection = Vec3d(0, 0, -1);
    Ray ray = makeRay(Vec3d(0, 0, -1), Vec3d(0, 0, -1)); // on the near plane of an eye at the origin
    ray.setPointLineData(data);

    // At depth 10 from the eye the radius is 0.5.
    EXPECT_TRUE(ray.pointIntersect(Vec3d(0.49, 0, -10)));
    // The point is 9 in front of the ray origin, which is itself 1 from the eye, giving depth 10
    // and a radius of 0.05 * 10 = 0.5.
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.51, 0, -10)));
    EXPECT_TRUE(ray.lineIntersect(Vec3d(-1, 0.49, -10), Vec3d(1, 0.49, -10)));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0.51, -10), Vec3d(1, 0.51, -10)));

    // Far behind the eye the depth ratio turns negative and large; such points and lines must not
    // be picked.
    EXPECT_FALSE(ray.pointIntersect(Vec3d(0.3, 0, 30)));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0.3, 30), Vec3d(1, 0.3, 30)));

    // Culling boxes grow by the pick radius at the far side of the box's bounding sphere.
    const BoundingBox box(Vec3d(-1, -1, -11), Vec3d(1, 1, -9));
    const BoundingBox expanded = ray.expandBoundingBoxForPointLinePicking(box);
    // The sphere's radius is sqrt(3), so its far side is about 10.73 in front of the ray origin.
    const double depth = (Vec3d(0, 0, -10) + Vec3d(0, 0, -1) * box.radius() - ray.origin()).dot(data.viewDirection);
    // This is the full pick diameter at that depth, about 1.17, and each side of the box moves by
    // half of it.
    const double amount = 0.1 * (depth + 1.0);
    EXPECT_NEAR(-1.0 - amount / 2.0, expanded.min().x(), 1e-12);
    EXPECT_NEAR(-9.0 + amount / 2.0, expanded.max().z(), 1e-12);

    // A box behind the ray origin uses depth 0.
    const BoundingBox behind(Vec3d(-1, -1, 10), Vec3d(1, 1, 11));
    // With depth 0 the diameter is 0.1 * (0 + 1), so the side moves by 0.05.
    EXPECT_NEAR(1.0 + 0.05, ray.expandBoundingBoxForPointLinePicking(behind).max().x(), 1e-12);
}

TEST(RayTest, PickRadiusOfLines)
{
    Ray ray = makeRay(Vec3d(0, 0, 0), Vec3d(0, 0, -1));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0, -5), Vec3d(1, 0, -5))); // no point and line data
    ray.setPointLineData(RayPointLineData());

    // The expected point lies on the ray, not on the line: "crossing" gives (0, 0, -5) although
    // the line runs at y = 0.4.
    struct Case { const char* name; Vec3d a; Vec3d b; bool hit; Vec3d point; };
    // The closest point of the endless line must fall within the segment, and ends are not rounded
    // off: in "closest point beyond the end" the end is only 0.14 from the ray and still misses.
    // An end exactly at the closest point counts. Parallel and zero-length lines miss even within
    // the pick radius, having no single closest point.
    const Case cases[] = {
        {"crossing", Vec3d(-1, 0.4, -5), Vec3d(1, 0.4, -5), true, Vec3d(0, 0, -5)},
        {"too far", Vec3d(-1, 0.6, -5), Vec3d(1, 0.6, -5), false, Vec3d()},
        {"closest point beyond the end", Vec3d(0.1, 0.1, -5), Vec3d(3, 0.1, -5), false, Vec3d()},
        {"ending at the ray", Vec3d(0, 0, -5), Vec3d(3, 0, -6), true, Vec3d(0, 0, -5)},
        {"parallel", Vec3d(0.1, 0, -1), Vec3d(0.1, 0, -9), false, Vec3d()},
        {"zero length", Vec3d(0.1, 0, -1), Vec3d(0.1, 0, -1), false, Vec3d()},
        {"behind the origin", Vec3d(-1, 0.2, 3), Vec3d(1, 0.2, 3), false, Vec3d()},
        {"oblique", Vec3d(-1, -1, -4), Vec3d(1, 1, -6), true, Vec3d(0, 0, -5)},
    };
    for (const Case& c : cases) {
        Vec3d point(9, 9, 9);
        EXPECT_EQ(c.hit, ray.lineIntersect(c.a, c.b, &point)) << c.name;
        if (c.hit) {
            EXPECT_NEAR(0.0, (c.point - point).length(), 1e-12) << c.name;
        }
    }

    // The limit is distance 4: the line at 5 gives 25 and fails, the one at 3.9 gives 15.21 and
    // passes.
    ray.setDistanceFilter(filterOf({Range<double>(0, 16)}));
    EXPECT_FALSE(ray.lineIntersect(Vec3d(-1, 0, -5), Vec3d(1, 0, -5)));
    EXPECT_TRUE(ray.lineIntersect(Vec3d(-1, 0, -3.9), Vec3d(1, 0, -3.9)));

    Vec3d onSegment;
    Vec3d onRay;
    // Neither call expects -1, so a parameter that is not written shows up.
    double s = -1;
    double t = -1;
    EXPECT_TRUE(Ray::lineRayIntersect(Vec3d(-1, 2, 3), Vec3d(3, 2, 3), Vec3d(0, 0, 0), Vec3d(0, 0, 1), &onSegment, &onRay,
                                      &s, &t));
    EXPECT_EQ(Vec3d(0, 2, 3), onSegment);
    EXPECT_EQ(Vec3d(0, 0, 3), onRay);
    // The segment runs from x = -1 to x = 3 and is closest to the ray at x = 0, a quarter of the
    // way along.
    EXPECT_DOUBLE_EQ(0.25, s);
    EXPECT_DOUBLE_EQ(3.0, t);
    // No segment limit, and no direction limit either.
    EXPECT_TRUE(Ray::lineRayIntersect(Vec3d(5, 2, -3), Vec3d(7, 2, -3), Vec3d(0, 0, 0), Vec3d(0, 0, 1), &onSegment, &onRay,
                                      &s, &t));
    // 5 + 2s = 0 gives s = -2.5, outside the segment, and the call still returns true. Callers
    // that need a bounded segment or a forward ray must check s and t themselves.
    EXPECT_DOUBLE_EQ(-2.5, s);
    EXPECT_DOUBLE_EQ(-3.0, t);
    // Both run along z, so no pair of closest points is unique and the call reports failure.
    EXPECT_FALSE(Ray::lineRayIntersect(Vec3d(0, 1, 0), Vec3d(0, 1, 5), Vec3d(0, 0, 0), Vec3d(0, 0, 1), &onSegment, &onRay));
}

TEST(RayTest, OrthographicBoxExpansion)
{
    Ray ray;
    const BoundingBox box(Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    // Without point and line data there is no pick radius, and the box comes back unchanged.
    BoundingBox same = ray.expandBoundingBoxForPointLinePicking(box);
    EXPECT_EQ(box.min(), same.min());
    EXPECT_EQ(box.max(), same.max());

    RayPointLineData data;
    data.pointLineSizeInPixels = 5;
    data.frontPlanePixelHeight = 0.2; // pick radius 0.5
    ray.setPointLineData(data);
    const BoundingBox expanded = ray.expandBoundingBoxForPointLinePicking(box);
    // With isPerspective left at its default, each side moves by 5 * 0.2 / 2 = 0.5.
    EXPECT_EQ(Vec3d(-0.5, -0.5, -0.5), expanded.min());
    EXPECT_EQ(Vec3d(1.5, 1.5, 1.5), expanded.max());
}

TEST(RayTest, CopyAndTransform)
{
    Ray ray = makeRay(Vec3d(1, 0, 0), Vec3d(0, 0, -1));
    ray.setDistanceFilter(filterOf({Range<double>(1, 4), Range<double>(9, DBL_MAX)}));
    RayPointLineData data;
    data.viewDirection = Vec3d(0, 0, -1);
    ray.setPointLineData(data);

    Ray copy(ray);
    ASSERT_NE(nullptr, copy.distanceFilter());
    // Each ray owns its filter, so replacing the one in the copy must leave both ranges of the
    // source in place.
    EXPECT_NE(ray.distanceFilter(), copy.distanceFilter());
    copy.setDistanceFilter(RayDistanceFilter());
    EXPECT_EQ(2u, ray.distanceFilter()->legalSquaredDistanceRangesArr().size());

    Ray plain;
    // Assigning from a ray without the optional parts has to remove those the target already
    // holds.
    copy = plain;
    EXPECT_EQ(nullptr, copy.distanceFilter());
    EXPECT_EQ(nullptr, copy.pointLineData());
    copy = ray;
    // Self-assignment must not release the filter and data before they are copied.
    copy = copy;
    ASSERT_NE(nullptr, copy.pointLineData());
    EXPECT_EQ(2u, copy.distanceFilter()->legalSquaredDistanceRangesArr().size());

    // Applied from right to left: a quarter turn about x, then doubling, then a move by 5 along y.
    // The origin (1, 0, 0) goes to (2, 0, 0) and then (2, 5, 0).
    const Mat4d m = Mat4d::fromTranslation(Vec3d(0, 5, 0)) * Mat4d::fromScaling(Vec3d(2, 2, 2)) *
                    Mat4d::fromRotation(Vec3d::X_AXIS, zrf::Math::PI_D / 2.0);
    const Ray moved = ray.getTransformed(m);
    EXPECT_NEAR(0.0, (Vec3d(2, 5, 0) - moved.origin()).length(), 1e-12);
    // The turn takes -z to +y, and the doubling must not show, since the direction stays a unit
    // vector.
    EXPECT_NEAR(0.0, (Vec3d(0, 1, 0) - moved.direction()).length(), 1e-12);
    EXPECT_NEAR(0.0, (Vec3d(0, 1, 0) - moved.pointLineData()->viewDirection).length(), 1e-12);
    EXPECT_EQ(1.0, moved.pointLineData()->frontPlanePixelHeight); // pixel data is not rescaled
    EXPECT_EQ(Ranges({Range<double>(4, 16), Range<double>(36, DBL_MAX)}), moved.distanceFilter()->legalSquaredDistanceRangesArr());
    // The original is untouched.
    EXPECT_EQ(Vec3d(1, 0, 0), ray.origin());

    // The filter keeps its place along the transformed ray.
    Ray filtered = makeRay(Vec3d(0.2, 0.2, 1.5), Vec3d(0, 0, -1));
    filtered.setDistanceFilter(filterOf({Range<double>(0, 4)}));
    EXPECT_TRUE(filtered.triangleIntersect(T1, T2, T3));
    // The hit distance grows from 1.5 to 4.5, whose square is 20.25. It passes only because the
    // limit 4 is multiplied by 9 to 36.
    const Mat4d scale = Mat4d::fromScaling(Vec3d(3, 3, 3));
    EXPECT_TRUE(filtered.getTransformed(scale).triangleIntersect(T1 * 3.0, T2 * 3.0, T3 * 3.0));
}

TEST(RayTest, DebugString)
{
    const Ray ray = makeRay(Vec3d(1, -2.5, 0), Vec3d(0, 0, 2));
    // The given direction has length 2 and is printed as z=1, because the ray stores it
    // normalized.
    EXPECT_EQ(zrf::String("Ray:  origin: x=1 y=-2.5 z=0 direction: x=0 y=0 z=1"), ray.debugString());
}

} // namespace
