/*
 * Checks how sets of planes accept or reject points, point sets, segments, polygons, boxes and
 * spheres. Each XQPartitionPlane has a position mask in which 1 accepts the positive side, 2 the
 * plane itself and 4 the negative side. XQPartitionerPlanes counts the accepting planes and
 * compares the count with a minimum, where -1 asks for all of them; a missed plane that is marked
 * as required rejects whatever the count. SetupFromViewSpec fills such a partitioner with the six
 * planes of a view frustum and a minimum of 6.
 */
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQFloatRect.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

XQPartitionPlane MakePartitionPlane(XQPlane const& plane, unsigned char mask, bool require, int id = -1)
{
    XQPartitionPlane p;
    p.SetPlane(plane);
    p.SetPositionMask(mask);
    p.SetRequireMatch(require);
    p.SetID(id);
    return p;
}

XQVectorArray MakePartitionPoints(std::vector<XQVector> const& points)
{
    XQVectorArray array;
    for (XQVector const& p : points)
        array.AddGrow(p);
    return array;
}

// The frustum of an eye at the origin looking along -z, near 1, far 10, near rectangle (-1, -1, 1, 1).
XQPartitionerPlanes MakeUnitFrustum(unsigned char mask)
{
    XQPartitionerPlanes frustum;
    EXPECT_TRUE(frustum.SetupFromViewSpec(XQFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, XQMatrix4()));
    // Replaces the mask on all six planes, so a test can choose whether shapes that straddle a
    // side are accepted.
    for (int i = 0; i < frustum.GetNumPlanes(); ++i)
        frustum.GetPlane(i)->SetPositionMask(mask);
    return frustum;
}

const XQPlane XQ_TEST_PLANE_Z0(0, 0, 1, 0);

} // namespace

TEST(XQPartitionPlane, SidesOfPointsAndPointSets)
{
    const XQVector below(0, 0, -1);
    const XQVector on(0, 0, 0);
    const XQVector above(0, 0, 1);
    XQVectorArray const straddling = MakePartitionPoints({above, below});
    XQVectorArray const empty;
    const int indices[2] = {0, 1};

    struct Case
    {
        unsigned char mask;
        bool below, on, above, straddling, empty;
    };
    // Mask 5 accepts either outer point but not the pair: a set with points on both sides counts
    // as lying on the plane, which needs bit 2. An empty set counts as the negative side, so masks
    // 4 and 5 accept it.
    for (Case c : {Case{0, false, false, false, false, false}, Case{1, false, false, true, false, false},
                   Case{2, false, true, false, true, false}, Case{3, false, true, true, true, false},
                   Case{4, true, false, false, false, true}, Case{5, true, false, true, false, true}})
    {
        const XQPartitionPlane plane = MakePartitionPlane(XQ_TEST_PLANE_Z0, c.mask, false);
        EXPECT_EQ(plane.Evaluate(below), c.below) << int(c.mask);
        EXPECT_EQ(plane.Evaluate(on), c.on) << int(c.mask);
        EXPECT_EQ(plane.Evaluate(above), c.above) << int(c.mask);
        EXPECT_EQ(plane.Evaluate(straddling), c.straddling) << int(c.mask);
        EXPECT_EQ(plane.Evaluate(straddling, indices, 2), c.straddling) << int(c.mask);
        EXPECT_EQ(plane.Evaluate(empty), c.empty) << int(c.mask);
        // An index list of length 0 is refused under each mask, unlike the empty array above.
        EXPECT_FALSE(plane.Evaluate(straddling, indices, 0)) << int(c.mask);
    }
}

TEST(XQPartitionerPlanes, CountingOverThePlanes)
{
    const XQPlane x0(1, 0, 0, 0);
    const XQPlane y0(0, 1, 0, 0);
    const XQVector point(-1, -1, 1);

    struct Case
    {
        char const* name;
        std::vector<XQPartitionPlane> planes;
        int minMatches;
        bool selected;
    };
    // The point is on the positive side of z = 0 and on the negative side of x = 0 and y = 0. In
    // the last row y0 accepts it and would reach the minimum of 1, but the required plane x0
    // misses and rejects it.
    std::vector<Case> const cases = {
        {"no planes", {}, -1, false},
        {"mask 0", {MakePartitionPlane(XQ_TEST_PLANE_Z0, 0, false)}, -1, false},
        {"required mask 0 rejects",
         {MakePartitionPlane(XQ_TEST_PLANE_Z0, 0, true), MakePartitionPlane(XQ_TEST_PLANE_Z0, 7, false)}, 1, false},
        {"all planes", {MakePartitionPlane(XQ_TEST_PLANE_Z0, 1, true), MakePartitionPlane(x0, 4, true)}, -1, true},
        {"minimum 1, two rejecting", {MakePartitionPlane(x0, 1, false), MakePartitionPlane(y0, 1, false)}, 1, false},
        {"minimum 1, one accepting", {MakePartitionPlane(x0, 1, false), MakePartitionPlane(y0, 4, false)}, 1, true},
        {"minimum 0 selects after a miss", {MakePartitionPlane(x0, 1, false)}, 0, true},
        {"required miss ends", {MakePartitionPlane(x0, 1, true), MakePartitionPlane(y0, 4, false)}, 1, false},
    };
    for (Case const& c : cases)
    {
        XQPartitionerPlanes partitioner;
        for (XQPartitionPlane const& p : c.planes)
            partitioner.AddPlane(p);
        partitioner.SetMinNumMatches(c.minMatches);
        EXPECT_EQ(partitioner.Evaluate(point), c.selected) << c.name;
        XQVectorArray const single = MakePartitionPoints({point});
        EXPECT_EQ(partitioner.Evaluate(single), c.selected) << c.name;
    }
}

TEST(XQPartitionerPlanes, SegmentsCountTheCrossedPlane)
{
    XQPartitionerPlanes partitioner;
    partitioner.AddPlane(MakePartitionPlane(XQ_TEST_PLANE_Z0, 1, false));
    const XQVector p(0, 0, -1);
    const XQVector q(0, 0, 1);
    EXPECT_FALSE(partitioner.Evaluate(p));
    // p alone is below the plane, but the segment up to z = 1 crosses it and is selected. Cut
    // short at z = -0.5, the segment stays below.
    EXPECT_TRUE(partitioner.EvaluateLine(p, q));
    EXPECT_FALSE(partitioner.EvaluateLine(p, XQVector(0, 0, -0.5)));
    partitioner.AddPlane(MakePartitionPlane(XQPlane(1, 0, 0, -5), 1, true));
    // The added plane is x = 5 and is required. The segment runs at x = 0, on its negative side,
    // so crossing z = 0 no longer helps.
    EXPECT_FALSE(partitioner.EvaluateLine(p, q));
    // A segment parallel to the planes gives no crossing.
    EXPECT_FALSE(partitioner.EvaluateLine(XQVector(0, 0, -1), XQVector(1, 0, -1)));
}

// At z = -5 the frustum spans -5 to 5 in x and y. The edge from (-3, 0) to (8, 0) runs through
// that square, while the covering triangle surrounds it with its edges outside.
TEST(XQPartitionerPlanes, FrustumTrianglesNeedAnEdgeInside)
{
    XQVectorArray const corners = MakePartitionPoints({XQVector(-3, 0, -5), XQVector(8, 0, -5), XQVector(8, 1, -5),
                                                        XQVector(-100, -100, -5), XQVector(100, -100, -5),
                                                        XQVector(0, 100, -5)});
    const int straddling[3] = {0, 1, 2}; // across the x1 side, one edge through the frustum
    const int covering[3] = {3, 4, 5};   // covers the whole cross-section, no edge inside

    struct Case
    {
        unsigned char mask;
        bool straddlingSelected;
        bool coveringSelected;
    };
    // Mask 1 wants all corners on the positive side of each plane, which those at x = 8 are not;
    // mask 3 also accepts a plane the triangle straddles.
    for (Case c : {Case{3, true, false}, Case{1, false, false}})
    {
        const XQPartitionerPlanes frustum = MakeUnitFrustum(c.mask);
        EXPECT_EQ(frustum.EvaluatePolygon(corners, straddling, 3), c.straddlingSelected) << int(c.mask);
        EXPECT_EQ(frustum.EvaluatePolygon(corners, covering, 3), c.coveringSelected) << int(c.mask);
        // Corners alone: with mask 3 every plane accepts the covering triangle's corner set.
        EXPECT_EQ(frustum.Evaluate(corners, covering, 3), c.mask == 3) << int(c.mask);
        EXPECT_FALSE(frustum.EvaluatePolygon(corners, covering, 0));
    }
}

TEST(XQPartitionerPlanes, ViewSpecSpheresBoxesAndExpansion)
{
    XQPartitionerPlanes frustum;
    // A near distance of 0 and a matrix without an inverse are both refused, and no planes are
    // left behind.
    EXPECT_FALSE(frustum.SetupFromViewSpec(XQFloatRect(-1, -1, 1, 1), 0.0f, 10.0f, XQMatrix4()));
    EXPECT_EQ(frustum.GetNumPlanes(), 0);
    XQMatrix4 singular(0.0);
    EXPECT_FALSE(frustum.SetupFromViewSpec(XQFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, singular));
    EXPECT_EQ(frustum.GetNumPlanes(), 0);

    ASSERT_TRUE(frustum.SetupFromViewSpec(XQFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, XQMatrix4()));
    EXPECT_EQ(frustum.GetNumPlanes(), 6);
    EXPECT_EQ(frustum.GetMinNumMatches(), 6);
    EXPECT_TRUE(frustum.Evaluate(XQVector(0, 0, -5)));
    // The half-width 1 at distance 1 grows to 5 at distance 5, so 4.9 is inside and 5.1 is
    // outside.
    EXPECT_TRUE(frustum.Evaluate(XQVector(4.9, -4.9, -5)));
    EXPECT_FALSE(frustum.Evaluate(XQVector(0, 0, -11)));
    EXPECT_FALSE(frustum.Evaluate(XQVector(0, 0, -0.5)));
    EXPECT_FALSE(frustum.Evaluate(XQVector(5.1, 0, -5)));

    // A view matrix: the eye stands at z = 10 of the world; the planes go to world coordinates.
    XQMatrix4 view;
    view.Translate(0, 0, -10);
    XQPartitionerPlanes world;
    ASSERT_TRUE(world.SetupFromViewSpec(XQFloatRect(-1, -1, 1, 1), 1.0f, 10.0f, view));
    // The view matrix takes world z = 5 to eye z = -5, between near and far; world z = -5 becomes
    // -15, beyond the far plane.
    EXPECT_TRUE(world.Evaluate(XQVector(0, 0, 5)));
    EXPECT_FALSE(world.Evaluate(XQVector(0, 0, -5)));

    // Boxes: inside; a slab through the frustum straddles the side planes, which only a mask with the
    // on-plane bit accepts; away.
    const XQBox slab(-20, -20, -5.5, 20, 20, -4.5);
    EXPECT_TRUE(frustum.EvaluateIntersectWith(XQBox(-1, -1, -6, 1, 1, -4)));
    EXPECT_FALSE(frustum.EvaluateIntersectWith(slab));
    const XQPartitionerPlanes touching = MakeUnitFrustum(3);
    EXPECT_TRUE(touching.EvaluateIntersectWith(slab));
    // At z = -6 the frustum reaches only 6 in x and y, so this box is wholly outside and the
    // on-plane bit does not help it.
    EXPECT_FALSE(touching.EvaluateIntersectWith(XQBox(20, 20, -6, 21, 21, -4)));

    // Spheres against a unit-normal plane.
    XQPartitionerPlanes single;
    single.AddPlane(MakePartitionPlane(XQ_TEST_PLANE_Z0, 1, true));
    // The sphere's highest point decides: -1.5 + 1 = -0.5 stays below the plane, while -0.5 + 1 =
    // 0.5 reaches the positive side.
    EXPECT_FALSE(single.EvaluateSphere(XQVector(0, 0, -1.5), 1.0f));
    EXPECT_TRUE(single.EvaluateSphere(XQVector(0, 0, -0.5), 1.0f));
    EXPECT_TRUE(single.EvaluateSphere(XQVector(0, 0, 3), 1.0f));

    // Expanding moves the plane against its normal.
    EXPECT_FALSE(single.Evaluate(XQVector(0, 0, -0.4)));
    single.Expand(0.5f);
    // The plane moved from z = 0 to z = -0.5, which lies between the two points tested here.
    EXPECT_TRUE(single.Evaluate(XQVector(0, 0, -0.4)));
    EXPECT_FALSE(single.Evaluate(XQVector(0, 0, -0.6)));
}

TEST(XQPartitionerPlanes, PlaneBookkeepingAndClone)
{
    XQPartitionerPlanes partitioner;
    EXPECT_EQ(partitioner.AddPlane(MakePartitionPlane(XQ_TEST_PLANE_Z0, 1, false, 10)), 0);
    EXPECT_EQ(partitioner.AddPlane(MakePartitionPlane(XQPlane(1, 0, 0, 0), 1, false, 20)), 1);
    EXPECT_EQ(partitioner.AddPlane(MakePartitionPlane(XQPlane(0, 1, 0, 0), 1, false, 20)), 2);
    // IDs need not be unique. Lookup and DeletePlaneByID take the first match, so of the two
    // planes with ID 20 the second one survives the deletion below.
    EXPECT_EQ(partitioner.GetPlaneIndex(20), 1);
    EXPECT_EQ(partitioner.GetPlaneIndex(30), -1);
    EXPECT_EQ(partitioner.GetPlaneByID(30), nullptr);
    // GetPlaneID takes an ID and returns the plane itself.
    ASSERT_NE(partitioner.GetPlaneID(10), nullptr);
    EXPECT_EQ(partitioner.GetPlaneID(10)->GetPlane().c, 1.0);

    std::unique_ptr<XQPartitioner> clone(partitioner.Clone());
    EXPECT_TRUE(partitioner.DeletePlaneByID(20));
    EXPECT_FALSE(partitioner.DeletePlaneByID(30));
    EXPECT_EQ(partitioner.GetNumPlanes(), 2);
    EXPECT_EQ(partitioner.GetPlane(1)->GetPlane().b, 1.0);
    partitioner.DeletePlane(0);
    // Deleting a plane moves the later ones down, so an index kept from before no longer fits,
    // while the ID does.
    EXPECT_EQ(partitioner.GetPlane(0)->GetID(), 20);
    partitioner.ClearPlanes();
    EXPECT_EQ(partitioner.GetNumPlanes(), 0);
    EXPECT_EQ(static_cast<XQPartitionerPlanes*>(clone.get())->GetNumPlanes(), 3);

    XQMatrix4 shift;
    shift.Translate(0, 0, 2);
    clone->Transform(shift);
    // The shift moves the plane z = 0 to z = 2. This point still satisfies the planes x = 0 and y
    // = 0 but misses that one, and with no minimum set all three have to match.
    EXPECT_FALSE(clone->Evaluate(XQVector(1, 1, 1)));
    EXPECT_TRUE(clone->Evaluate(XQVector(1, 1, 3)));
}
