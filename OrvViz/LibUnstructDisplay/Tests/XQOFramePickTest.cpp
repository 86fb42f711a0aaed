// Frame picking: pick modes by draw style, mirror passes, node completion and the point query.

#include "LibUnstructDisplay/XQOFrame.h"

#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOSelectionManager.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One frame with the mixed part (triangles over [0, 1]² in z = 0) drawn in the style.
struct FramePickFixture
{
    // Every pick test that uses this fixture sees one part in slot 0 with part ID 1. The draw
    // style is put on the part's attributes before the part is added.
    explicit FramePickFixture(XQDrawStyle style = XQ_DRAWSTYLE_SURFACE)
    {
        base.frameSet->SetOptimizeZrfParts(true); // the parts pick their source primitives
        base.Attributes(0).GetPartAttributes().SetDrawStyle(style);
        part = base.AddMixedPart(0, 1);
        // The number 7 has no other role than to be recognised: the mirror test reads it back as
        // the frame ID of the picked item.
        base.Frame()->SetDataStateID(7);
    }

    // The ray starts at z = 5 and runs straight down, so it meets the part's plane z = 0 at the
    // same x and y. Ray(0.25, 0.75, mode) must therefore hit at (0.25, 0.75, 0).
    XQRaySpecification Ray(double x, double y, int mode) const
    {
        XQRaySpecification spec;
        spec.GetRay().setOrigin(zrf::Vec3d(x, y, 5));
        spec.GetRay().setDirection(zrf::Vec3d(0, 0, -1));
        spec.SetPickMode(mode);
        return spec;
    }

    partTestSupport::FrameSetWithFrame base;
    XQPart* part = nullptr;
};

} // namespace

TEST(XQFramePick, PickModesByDrawStyle)
{
    struct Case
    {
        XQDrawStyle style;
        int mode;
        bool hit;
    };
    // All cases aim at (0.25, 0.75), inside the surface. A surface is hit in modes 0 to 5 and
    // missed in 6 and 7; of the modes tried on an outline, only 5 hits.
    const Case cases[] = {
        {XQ_DRAWSTYLE_SURFACE, 0, true},  {XQ_DRAWSTYLE_SURFACE, 1, true},  {XQ_DRAWSTYLE_SURFACE, 2, true},
        {XQ_DRAWSTYLE_SURFACE, 3, true},  {XQ_DRAWSTYLE_SURFACE, 4, true},  {XQ_DRAWSTYLE_SURFACE, 5, true},
        {XQ_DRAWSTYLE_SURFACE, 6, false}, {XQ_DRAWSTYLE_SURFACE, 7, false}, {XQ_DRAWSTYLE_OUTLINE, 5, true},
        {XQ_DRAWSTYLE_OUTLINE, 1, false}, {XQ_DRAWSTYLE_OUTLINE, 3, false}, {XQ_DRAWSTYLE_OUTLINE, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " mode " << c.mode);
        // A new fixture and a new result for each case keep the style and the items of one case
        // out of the next.
        FramePickFixture f(c.style);
        XQPickResult result;
        EXPECT_EQ(f.base.Frame()->Pick(f.Ray(0.25, 0.75, c.mode), &result), c.hit);
        // The return value and the item count must agree: a pick that answers false leaves no item
        // behind.
        EXPECT_EQ(result.GetNumItems() > 0, c.hit);
    }
}

TEST(XQFramePick, OnePassWithoutMirroringAndMirrorCopiesWithIt)
{
    FramePickFixture f;
    XQPickResult result;
    ASSERT_TRUE(f.base.Frame()->Pick(f.Ray(0.25, 0.75, 2), &result));
    const XQPickItem* item = result.GetFirstItem();
    EXPECT_NEAR(item->GetIntersectionPoint().x, 0.25, 1e-9);
    EXPECT_NEAR(item->GetIntersectionPoint().y, 0.75, 1e-9);
    EXPECT_EQ(item->GetFrame().GetID(), 7);
    EXPECT_EQ(item->GetPart().GetIndex(), 0);
    // Nothing at the mirrored position without mirroring.
    EXPECT_FALSE(f.base.Frame()->Pick(f.Ray(-0.25, 0.75, 2), &result));
    // The result still held the item of the first pick, so a count of zero shows that a miss also
    // empties what an earlier pick left.
    EXPECT_EQ(result.GetNumItems(), 0);

    XQMirrorHandler* handler = f.base.frameSet->GetMirrorHandler();
    // The plane 1x + 0y + 0z + 0 = 0 is x = 0, so the copy of the point (0.25, 0.75) lies at
    // (-0.25, 0.75), just where the pick before found nothing.
    handler->SetPlane(1, XQPlane(1, 0, 0, 0));
    handler->SetReflectionSymmetry(true);
    handler->SetNumRepeats(1);
    handler->SetMirrorDrawing(true);
    ASSERT_TRUE(f.base.Frame()->Pick(f.Ray(-0.25, 0.75, 2), &result));
    EXPECT_NEAR(result.GetFirstItem()->GetIntersectionPoint().x, -0.25, 1e-9);
    // The original stays pickable while its copy is drawn, and the first item lies on the original
    // at x = 0.25, not on the copy.
    ASSERT_TRUE(f.base.Frame()->PickReturnAll(f.Ray(0.25, 0.75, 2), &result));
    EXPECT_NEAR(result.GetFirstItem()->GetIntersectionPoint().x, 0.25, 1e-9);
}

TEST(XQFramePick, ItemsGetTheNearestNodeOfTheirElement)
{
    FramePickFixture f;
    XQPickResult result;
    // The items are filled in by hand with a part, an element and a point but no node, so that any
    // node found afterwards comes from the completion. The first point, (0.9, 0.95), is about 0.11
    // away from node 2 at (1, 1) and about 0.90 from node 3 at (0, 1).
    XQPickItem item;
    item.SetPart(XQIndexID(0, 1));
    item.SetElement(XQIndexID(1, -1)); // triangle 0, 2, 3
    item.SetIntersectionPoint(XQVector(0.9, 0.95, 0));
    result.Add(item);
    // Equally near nodes 2 (1, 1) and 3 (0, 1): the first in the element wins.
    item.SetIntersectionPoint(XQVector(0.5, 1.0, 0));
    result.Add(item);
    // Only the ray is handed on, so the pick mode 6 plays no part here. The test sets up no cut
    // plane or isosurface, hence the call adds no item and the count stays at 2.
    f.base.Frame()->PickCutAndIso(f.Ray(0.25, 0.75, 6).GetRay(), &result, true);
    ASSERT_EQ(result.GetNumItems(), 2);
    EXPECT_EQ(result.GetItem(0)->GetNode().GetIndex(), 2);
    // The point (0.5, 1) is 0.5 away from both nodes; the element lists them as 0, 2, 3, so node 2
    // comes first.
    EXPECT_EQ(result.GetItem(1)->GetNode().GetIndex(), 2);
}

TEST(XQFramePick, FindElementFromPointHonoursExcludedParts)
{
    partTestSupport::FrameSetWithFrame f;
    // One unit-cube hexahedron in slot 0.
    const std::vector<XQVector> p = {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(1, 1, 0), XQVector(0, 1, 0),
                                     XQVector(0, 0, 1), XQVector(1, 0, 1), XQVector(1, 1, 1), XQVector(0, 1, 1)};
    auto* cube = new XQPart;
    cube->SetID(XQPartInstanceID(-1, 0, 0, 1));
    // The display part and its data part each get nodes made from the same eight points, so both
    // describe the same unit cube.
    cube->SetNodes(partTestSupport::MakeNodes(p).p());
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
    const int hexa[] = {0, 1, 2, 3, 4, 5, 6, 7};
    elements->AddElement(XQFEM_HEXAHEDRONS, hexa, 8, -1);
    zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
    dataPart->SetID(1);
    dataPart->SetElements(elements.p());
    dataPart->SetNodes(partTestSupport::MakeNodes(p).p());
    cube->SetDataPart(dataPart.p());
    cube->ComputeBoundingBox(true);
    f.Frame()->SetNumParts(1);
    f.Frame()->SetPart(0, cube);
    // The start value 5 is neither of the expected answers, so the 0 below must have been written
    // by the search.
    int part = 5;
    int element = -1;
    int face = -1;
    EXPECT_TRUE(f.Frame()->FindElementFromPoint(XQVector(0.25, 0.75, 0.5), &part, &element, &face, nullptr, 1e-6,
                                                     false));
    EXPECT_EQ(part, 0);
    XQIntArray excluded;
    // Excluded parts are given by their slot in the frame, here 0, and not by the part ID, which
    // is 1.
    excluded.AddGrow(0);
    EXPECT_FALSE(f.Frame()->FindElementFromPoint(XQVector(0.25, 0.75, 0.5), &part, &element, &face, &excluded,
                                                      1e-6, false));
    // A search without a hit resets the part to -1 instead of leaving the 0 of the search before.
    EXPECT_EQ(part, -1);
}

TEST(XQFramePick, FrameSetPickUpdatesTheSelection)
{
    FramePickFixture f;
    XQPickResult result;
    EXPECT_TRUE(f.base.frameSet->PickAndUpdateSelectionManager(f.Ray(0.25, 0.75, 2), 0, &result));
    XQSelectionManager* selection = f.base.frameSet->GetSelectionManager();
    ASSERT_EQ(selection->GetNumItems(), 1);
    // The point (0.25, 0.75) has y > x and so lies in the triangle 0, 2, 3, which is element 1.
    // The same pick must reach two places: the selection manager's item list and the highlight
    // items of the part itself.
    EXPECT_EQ(selection->GetItem(0)->GetElement().GetIndex(), 1);
    const XQIntArray* highlighted = f.part->GetHighlightItems()->GetItems(XQ_ITEM_ELEMENT);
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(highlighted->GetNumItems(), 1);
}

namespace {

// Element indices of the part in the set, in set order.
std::vector<int> RegionElementsOf(const XQDataSet& set, int partID)
{
    std::vector<int> elements;
    for (int i = 0; i < set.GetNumItems(); ++i) {
        if (set.Get(i).GetPartID() == partID) {
            elements.push_back(set.Get(i).GetElementIndex());
        }
    }
    return elements;
}

} // namespace

TEST(XQFramePick, RegionQueryFollowsVisibilityIntersectabilityAndTransformations)
{
    // Both parts have the same shape and differ in slot and ID, so the first can serve as the
    // untouched reference while only the attributes of the second change.
    partTestSupport::FrameSetWithFrame base(2);
    base.AddMixedPart(0, 1);
    base.AddMixedPart(1, 2);
    // The half-space x > 1.5 (and the plane itself) reaches node 4 at x = 2 of both untransformed parts.
    XQPartitionerPlanes region;
    XQPartitionPlane half;
    // The plane's value is x - 1.5: node 4 at x = 2 gives 0.5 and lies in front, a node at x = 1
    // gives -0.5 and lies behind.
    half.SetPlane(XQPlane(1, 0, 0, -1.5));
    half.SetPositionMask(XQPartitionPlane::FRONT | XQPartitionPlane::ON);
    half.SetRequireMatch(true);
    region.AddPlane(half);

    XQDataSet set;
    ASSERT_TRUE(base.Frame()->ExtractSet(&region, &set, false));
    const std::vector<int> near = RegionElementsOf(set, 1);
    ASSERT_FALSE(near.empty());
    // The part has four elements, so fewer than four shows that the region really separates them
    // and does not just return the whole part.
    EXPECT_LT(near.size(), 4u);
    EXPECT_EQ(RegionElementsOf(set, 2), near);
    EXPECT_TRUE(std::is_sorted(set.itemSet().begin(), set.itemSet().end()));

    // A part that cannot be intersected counts only when the query does not ask for intersectable parts.
    base.Attributes(1).GetPartAttributes().SetIntersectable(false);
    // The set is emptied before each further query, so that what is found in it belongs to that
    // query alone.
    set.Clear();
    ASSERT_TRUE(base.Frame()->ExtractSet(&region, &set, true));
    EXPECT_TRUE(RegionElementsOf(set, 2).empty());
    set.Clear();
    ASSERT_TRUE(base.Frame()->ExtractSet(&region, &set, false));
    EXPECT_EQ(RegionElementsOf(set, 2), near);
    base.Attributes(1).GetPartAttributes().SetIntersectable(true);

    // A hidden part adds nothing.
    base.Attributes(1).GetPartAttributes().SetVisible(false);
    set.Clear();
    ASSERT_TRUE(base.Frame()->ExtractSet(&region, &set, false));
    EXPECT_TRUE(RegionElementsOf(set, 2).empty());
    EXPECT_EQ(RegionElementsOf(set, 1), near);
    base.Attributes(1).GetPartAttributes().SetVisible(true);

    // The region is taken into the part's coordinates: moved by +10 along x the whole part lies inside,
    // moved by -10 none of it.
    base.Attributes(1).GetPartAttributes().SetTransformations(true);
    // Moved by +10, x runs from 10 to 12, all beyond 1.5, which gives all four elements; moved by
    // -10 it runs from -10 to -8, which gives none. The first part must keep its answer both
    // times.
    for (double shift : {10.0, -10.0}) {
        XQMatrix4 moved;
        moved.LoadIdentity();
        moved.Translate(shift, 0, 0);
        base.Attributes(1).SetTransformationMatrix(&moved);
        set.Clear();
        ASSERT_TRUE(base.Frame()->ExtractSet(&region, &set, false));
        EXPECT_EQ(RegionElementsOf(set, 2).size(), shift > 0 ? 4u : 0u) << shift;
        EXPECT_EQ(RegionElementsOf(set, 1), near);
    }
}
