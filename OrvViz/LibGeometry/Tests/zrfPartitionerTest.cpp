/*
 * Checks how a PartitionPlane classifies points, boxes and triangles by the side of the plane they
 * lie on and a mask of FRONT, ON and BACK, and how a Partitioner combines several planes. Point
 * evaluation goes through the planes in the order they were added and ends as soon as the
 * threshold of matches is reached; with the default threshold of 0, one failing plane is enough to
 * reject. squareColumn() and slab() build the common volumes from inward-facing planes, and
 * clipping, copying and transforming are tested on the slab.
 */
#include "LibGeometry/zrfPartitioner.h"

#include "zrfGeometryTestHelpers.h"

#include <gtest/gtest.h>

using zrf::BoundingBox;
using zrf::PartitionPlane;
using zrf::Partitioner;
using zrf::Plane;
using zrf::Vec3d;
using zrftest::AssertCounter;

namespace {

const unsigned int FRONT = PartitionPlane::FRONT;
const unsigned int ON = PartitionPlane::ON;
const unsigned int BACK = PartitionPlane::BACK;

// The column 0 <= x <= 1, 0 <= y <= 1, each side a FRONT plane facing inwards.
Partitioner squareColumn()
{
    Partitioner p;
    p.addPlane(PartitionPlane(Plane(1, 0, 0, 0), FRONT, false));
    // Plane(a, b, c, d) stands for a*x + b*y + c*z + d, so this one is 1 - x, which is positive
    // for x < 1.
    p.addPlane(PartitionPlane(Plane(-1, 0, 0, 1), FRONT, false));
    p.addPlane(PartitionPlane(Plane(0, 1, 0, 0), FRONT, false));
    p.addPlane(PartitionPlane(Plane(0, -1, 0, 1), FRONT, false));
    return p;
}

// The slab 0 <= z <= 1.
Partitioner slab()
{
    Partitioner p;
    p.addPlane(PartitionPlane(Plane(0, 0, 1, 0), FRONT, false));
    p.addPlane(PartitionPlane(Plane(0, 0, -1, 1), FRONT, false));
    return p;
}

} // namespace

TEST(ZrfPartitionPlane, ClassifiesPointsBoxesAndTriangles)
{
    const Plane z0(0, 0, 1, 0);
    // z = 5e-11 still counts as ON and not as FRONT, while 2e-10 is FRONT, so the tolerance lies
    // between the two. ON has to be in the mask for a point within it to match.
    const struct
    {
        unsigned int mask;
        Vec3d point;
        bool expected;
    } points[] = {
        {FRONT, Vec3d(0, 0, 0), false}, {FRONT | ON, Vec3d(0, 0, 0), true}, {ON, Vec3d(3, 4, 5e-11), true},
        {FRONT, Vec3d(0, 0, 5e-11), false}, {FRONT, Vec3d(0, 0, 2e-10), true}, {BACK, Vec3d(0, 0, -1), true},
        {FRONT | ON, Vec3d(0, 0, -1), false},
    };
    for (const auto& c : points) {
        EXPECT_EQ(c.expected, PartitionPlane(z0, c.mask, false).evaluate(c.point)) << c.mask << " " << c.point.z();
    }

    // A box is FRONT or BACK only when it lies wholly on that side; one that straddles the plane
    // is ON.
    const BoundingBox straddling(Vec3d(0, 0, -1), Vec3d(1, 1, 1));
    const BoundingBox above(Vec3d(0, 0, 0.5), Vec3d(1, 1, 1));
    const BoundingBox below(Vec3d(0, 0, -2), Vec3d(1, 1, -1));
    EXPECT_TRUE(PartitionPlane(z0, ON, false).evaluate(straddling));
    EXPECT_FALSE(PartitionPlane(z0, FRONT, false).evaluate(straddling));
    EXPECT_TRUE(PartitionPlane(z0, FRONT, false).evaluate(above));
    EXPECT_FALSE(PartitionPlane(z0, ON, false).evaluate(above));
    EXPECT_TRUE(PartitionPlane(z0, BACK, false).evaluate(below));
    // A tilted plane picks the corners by the signs of its normal.
    EXPECT_TRUE(PartitionPlane(Plane(-1, -1, 0, 0.5), BACK, false).evaluate(BoundingBox(Vec3d(1, 1, 0), Vec3d(2, 2, 1))));
    // The plane's value is 0.5 at (0, 0) and -1.5 at (1, 1), so this box straddles it. The box
    // before starts at -1.5 and only goes lower, so it is wholly behind.
    EXPECT_TRUE(PartitionPlane(Plane(-1, -1, 0, 0.5), ON, false).evaluate(above));

    const PartitionPlane front(z0, FRONT, false);
    const PartitionPlane frontOrOn(z0, FRONT | ON, false);
    EXPECT_TRUE(front.evaluateTriangle(Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(0, 1, 2)));
    // One corner behind the plane is enough to lose the FRONT match.
    EXPECT_FALSE(front.evaluateTriangle(Vec3d(0, 0, 1), Vec3d(1, 0, -1), Vec3d(0, 1, 2)));
    // With ON in the mask, the single corner at z = 0 makes the triangle match although the other
    // two are behind.
    EXPECT_TRUE(frontOrOn.evaluateTriangle(Vec3d(0, 0, -1), Vec3d(1, 0, -1), Vec3d(0, 1, 0)));
}

TEST(ZrfPartitionPlane, EmptyMaskAssertsAndNeverMatches)
{
    AssertCounter asserts;
    // A default plane is z = 0 with an empty mask. Each of the two evaluate calls asserts once and
    // returns false.
    const PartitionPlane unset;
    EXPECT_EQ(Plane(0, 0, 1, 0), unset.plane());
    EXPECT_FALSE(unset.evaluate(Vec3d(0, 0, 1)));
    EXPECT_FALSE(unset.evaluate(BoundingBox(Vec3d(0, 0, 0), Vec3d(1, 1, 1))));
    EXPECT_EQ(2u, asserts.count());
}

TEST(ZrfPartitioner, CountsMatchesUpToTheThreshold)
{
    Partitioner column = squareColumn();
    EXPECT_TRUE(column.evaluate(Vec3d(0.5, 0.5, 7)));
    EXPECT_FALSE(column.evaluate(Vec3d(2, 0.5, 0)));
    // (2, 0.5) fails only 1 - x and so has 3 matches, which now suffice. (2, 2) fails 1 - y as
    // well, and its 2 matches stay below the threshold.
    column.setMinNumMatches(3);
    EXPECT_TRUE(column.evaluate(Vec3d(2, 0.5, 0)));
    EXPECT_FALSE(column.evaluate(Vec3d(2, 2, 0)));

    EXPECT_TRUE(squareColumn().evaluate(BoundingBox(Vec3d(0.2, 0.2, 0), Vec3d(0.8, 0.8, 5))));
    // x from 0.2 to 1.8 straddles the plane x = 1; that is ON, which a FRONT mask does not accept.
    EXPECT_FALSE(squareColumn().evaluate(BoundingBox(Vec3d(0.2, 0.2, 0), Vec3d(1.8, 0.8, 5))));
    EXPECT_TRUE(squareColumn().evaluateTriangle(Vec3d(0.1, 0.1, 0), Vec3d(0.9, 0.1, 0), Vec3d(0.5, 0.9, 3)));
    EXPECT_FALSE(squareColumn().evaluateTriangle(Vec3d(0.1, 0.1, 0), Vec3d(1.9, 0.1, 0), Vec3d(0.5, 0.9, 3)));

    // Without planes nothing can match, so the result is false even with a threshold of 0.
    EXPECT_FALSE(Partitioner().evaluate(Vec3d(0, 0, 0)));
}

TEST(ZrfPartitioner, RequiredPlanesRejectOnlyUntilTheThresholdIsReached)
{
    Partitioner p;
    p.addPlane(PartitionPlane(Plane(1, 0, 0, 0), FRONT, false));
    p.addPlane(PartitionPlane(Plane(0, 1, 0, 0), FRONT, true));
    p.setMinNumMatches(1);
    EXPECT_TRUE(p.evaluate(Vec3d(1, -1, 0))); // the required plane is never consulted

    Partitioner requiredFirst;
    // The order of addPlane matters: here the required plane comes first, and y = -1 rejects the
    // point before x = 1 can count. For (-1, 1) the required plane's own match reaches the
    // threshold.
    requiredFirst.addPlane(PartitionPlane(Plane(0, 1, 0, 0), FRONT, true));
    requiredFirst.addPlane(PartitionPlane(Plane(1, 0, 0, 0), FRONT, false));
    requiredFirst.setMinNumMatches(1);
    EXPECT_FALSE(requiredFirst.evaluate(Vec3d(1, -1, 0)));
    EXPECT_TRUE(requiredFirst.evaluate(Vec3d(-1, 1, 0)));
}

TEST(ZrfPartitioner, ClipsSegments)
{
    const Partitioner s = slab();
    Vec3d start, end;
    // Both ends are outside, so both are replaced by the crossings with z = 0 and z = 1.
    EXPECT_TRUE(s.evaluateLine(Vec3d(0, 0, -1), Vec3d(0, 0, 2), &start, &end));
    EXPECT_EQ(Vec3d(0, 0, 0), start);
    EXPECT_EQ(Vec3d(0, 0, 1), end);

    EXPECT_TRUE(s.evaluateLine(Vec3d(0, 0, 0.5), Vec3d(0, 0, 2), &start, &end));
    EXPECT_EQ(Vec3d(0, 0, 0.5), start);
    EXPECT_EQ(Vec3d(0, 0, 1), end);

    // Both ends are inside and no plane is crossed, so the start comes back unchanged. Null is
    // accepted for an output that is not wanted.
    EXPECT_TRUE(s.evaluateLine(Vec3d(0, 0, 0.25), Vec3d(1, 0, 0.75), &start, nullptr));
    EXPECT_EQ(Vec3d(0, 0, 0.25), start);

    EXPECT_FALSE(s.evaluateLine(Vec3d(0, 0, 2), Vec3d(1, 0, 3), &start, &end));
    EXPECT_FALSE(s.evaluateLine(Vec3d(0, 0, 2), Vec3d(1, 0, 2), nullptr, nullptr));
    EXPECT_FALSE(Partitioner().evaluateLine(Vec3d(0, 0, 0), Vec3d(1, 1, 1), nullptr, nullptr));

    // One crossing and no inside end: the end is undefined.
    Partitioner half;
    half.addPlane(PartitionPlane(Plane(0, 0, 1, 0), FRONT, false));
    // The end at z = 0 is on the plane, and a FRONT mask without ON does not count it as inside.
    // The crossing goes to start.
    EXPECT_TRUE(half.evaluateLine(Vec3d(0, 0, -1), Vec3d(0, 0, 0), &start, &end));
    EXPECT_EQ(Vec3d(0, 0, 0), start);
    EXPECT_TRUE(end.isUndefined());
}

TEST(ZrfPartitioner, TrianglesTouchingOnPlanesNeedAnEdgeInside)
{
    Partitioner p;
    p.addPlane(PartitionPlane(Plane(0, 0, 1, 0), FRONT | ON, false));
    p.addPlane(PartitionPlane(Plane(0, 0, -1, 1), FRONT | ON, false));
    EXPECT_TRUE(p.evaluateTriangle(Vec3d(0, 0, 0.5), Vec3d(1, 0, 0.5), Vec3d(0, 1, 3)));
    // No corner is inside the slab, but two edges run from z = -1 to z = 2 and pass through it.
    EXPECT_TRUE(p.evaluateTriangle(Vec3d(0, 0, -1), Vec3d(1, 0, 2), Vec3d(0, 1, 2)));
    EXPECT_FALSE(p.evaluateTriangle(Vec3d(0, 0, 2), Vec3d(1, 0, 2), Vec3d(0, 1, 3)));
}

TEST(ZrfPartitioner, CopiesTransformsAndEditsPlanes)
{
    Partitioner target = squareColumn();
    target.setMinNumMatches(2);
    const Partitioner source = slab();
    // Assignment takes over the planes and the threshold, so the 2 set above becomes 0. The
    // reference count stays the target's own.
    target = source;
    EXPECT_EQ(2u, target.planeCount());
    EXPECT_EQ(0u, target.minNumMatches());
    target = target;
    EXPECT_EQ(2u, target.planeCount());
    EXPECT_EQ(0, target.refCount());

    Partitioner copy(target);
    // Moves the slab to 5 <= z <= 6. The check on target below shows that the copy has planes of
    // its own.
    copy.transform(zrf::Mat4d::fromTranslation(Vec3d(0, 0, 5)));
    EXPECT_TRUE(copy.evaluate(Vec3d(0, 0, 5.5)));
    EXPECT_FALSE(copy.evaluate(Vec3d(0, 0, 0.5)));
    EXPECT_TRUE(target.evaluate(Vec3d(0, 0, 0.5)));

    copy.removePlane(0);
    EXPECT_EQ(1u, copy.planeCount());
    // Plane 1 has moved up to index 0; shifted by 5, its 1 - z has become 6 - z.
    EXPECT_EQ(Plane(0, 0, -1, 6), copy.plane(0).plane());
    {
        AssertCounter asserts;
        copy.removePlane(3);
        EXPECT_EQ(1u, asserts.count());
    }
    copy.removeAllPlanes();
    EXPECT_EQ(0u, copy.planeCount());
}
