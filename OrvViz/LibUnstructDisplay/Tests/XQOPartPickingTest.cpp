/*
 * Rays are shot down the z axis at small parts with known geometry, and the polygon, distance and
 * position reported for each hit are compared with hand-worked values. The tests build a part in a
 * one-frame frame set, adjust its attributes, bounding box or matrix, and call Pick on it, reusing
 * one result object between calls. Picking reads either the source primitives, when the frame set
 * optimises render parts, or the render parts in the bundle, and both number triangles first, then
 * lines, then points. The last tests cover highlight lists and the positions of items and elements
 * on the same kind of part.
 */
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

using partTestSupport::FrameSetWithFrame;
using partTestSupport::UIntArray;
using partTestSupport::Vec3fArray;

namespace {

// The direction has unit length, so a hit at height z lies at distance fromZ - z. Without the
// point and line data the ray can hit triangles only; the pixel height and size give lines and
// points, which have no area, a width to be hit within.
zrf::Ray PickTestRayDown(double x, double y, double fromZ, bool pointsAndLines = false)
{
    zrf::Ray ray;
    ray.setOrigin(zrf::Vec3d(x, y, fromZ));
    ray.setDirection(zrf::Vec3d(0, 0, -1));
    if (pointsAndLines) {
        zrf::RayPointLineData data;
        data.frontPlanePixelHeight = 0.01;
        data.pointLineSizeInPixels = 4.0;
        data.viewDirection = zrf::Vec3d(0, 0, -1);
        ray.setPointLineData(data);
    }
    return ray;
}

// Render data of count unit triangles along x at z = 0, lines along y at the given heights and x = s + 0.5,
// and points; the nodes are the vertices in that order.
XQPart* PickTestAddStrip(FrameSetWithFrame* f, int count, const std::vector<double>& lineHeights,
                         const std::vector<zrf::Vec3f>& points)
{
    // Triangles share no vertices, so triangle t owns vertices 3t to 3t + 2 and each index equals
    // its vertex number.
    std::vector<zrf::Vec3f> tv;
    std::vector<unsigned int> ti;
    std::vector<XQVector> nodes;
    for (int t = 0; t < count; ++t) {
        const auto x = static_cast<float>(t);
        for (const zrf::Vec3f& v : {zrf::Vec3f(x, 0, 0), zrf::Vec3f(x + 1, 0, 0), zrf::Vec3f(x, 1, 0)}) {
            ti.push_back(static_cast<unsigned int>(tv.size()));
            tv.push_back(v);
        }
    }
    std::vector<zrf::Vec3f> lv;
    // Line indices start again at 0, because lines have a vertex array of their own; the link to
    // the part's nodes is made separately by the source node indices. The same holds for the
    // points.
    std::vector<unsigned int> li;
    for (size_t s = 0; s < lineHeights.size(); ++s) {
        // Line s runs from y = -1 to y = 2 at x = s + 0.5, so a ray at a small y can meet both the
        // line and triangle s beneath it.
        const auto x = static_cast<float>(s) + 0.5f;
        const auto z = static_cast<float>(lineHeights[s]);
        li.push_back(static_cast<unsigned int>(lv.size()));
        lv.push_back(zrf::Vec3f(x, -1, z));
        li.push_back(static_cast<unsigned int>(lv.size()));
        lv.push_back(zrf::Vec3f(x, 2, z));
    }
    std::vector<unsigned int> pi;
    for (size_t p = 0; p < points.size(); ++p) {
        pi.push_back(static_cast<unsigned int>(p));
    }
    auto sourceNodes = [](size_t start, size_t n) {
        zrf::ref<zrf::Array<unsigned int>> a = new zrf::Array<unsigned int>;
        a->resize(n);
        for (size_t i = 0; i < n; ++i) {
            (*a)[i] = static_cast<unsigned int>(start + i);
        }
        return a;
    };
    // The order of the lists must match the start values passed to sourceNodes. Swapping two of
    // them would attach render vertices to the wrong nodes.
    for (const std::vector<zrf::Vec3f>* list : std::initializer_list<const std::vector<zrf::Vec3f>*>{&tv, &lv, &points}) {
        for (const zrf::Vec3f& v : *list) {
            nodes.emplace_back(v.x(), v.y(), v.z());
        }
    }
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 3));
    part->SetNodes(partTestSupport::MakeNodes(nodes).p());
    zrf::ref<XQVizDataIFS> ifs = new XQVizDataIFS;
    zrf::ref<zrf::Array<unsigned int>> triangles = new zrf::Array<unsigned int>;
    triangles->assign(ti);
    ifs->setTriangleIndices(triangles.p(), tv.size());
    ifs->trianglesSourceNodeIndices = sourceNodes(0, tv.size());
    zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
    vertices->setTrianglesVertexArray(Vec3fArray(tv).p());
    // Without lines the index, source node and vertex arrays are all left unset, not created
    // empty. Points are treated the same way.
    if (!li.empty()) {
        ifs->linesIndices = new zrf::Array<unsigned int>;
        ifs->linesIndices->assign(li);
        ifs->linesSourceNodeIndices = sourceNodes(tv.size(), lv.size());
        vertices->linesVertexArray = Vec3fArray(lv);
    }
    if (!pi.empty()) {
        ifs->pointsIndices = new zrf::Array<unsigned int>;
        ifs->pointsIndices->assign(pi);
        ifs->pointsSourceNodeIndices = sourceNodes(tv.size() + lv.size(), points.size());
        vertices->pointsVertexArray = Vec3fArray(points);
    }
    part->SetVizDataIFS(ifs.p());
    part->SetVizDataVertices(vertices.p());
    // Picking tests the cached box before the primitives, so the box is computed once nodes and
    // render data are in place.
    part->ComputeBoundingBox(true);
    // The strip becomes the only part of the frame, at index 0. The frame keeps it, and the
    // returned pointer is for the test to use, not to delete.
    f->Frame()->SetNumParts(1);
    f->Frame()->SetPart(0, part);
    return part;
}

// A factor of 0 gives a matrix without an inverse, which one test uses on purpose.
XQMatrix4 PickTestScale(double x, double y, double z)
{
    XQMatrix4 m;
    m.LoadIdentity();
    m.Scale(x, y, z);
    return m;
}

} // namespace

TEST(XQPartPicking, HiddenAndNotIntersectablePartsAreNeverHit)
{
    FrameSetWithFrame f;
    f.frameSet->SetOptimizeZrfParts(true); // pick the source primitives
    XQPart* part = f.AddMixedPart();
    XQPickResult result;
    ASSERT_TRUE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    const XQPickItem* item = result.GetItem(0);
    EXPECT_EQ(item->GetPolygonIndex(), 0);
    EXPECT_EQ(item->GetElement().GetIndex(), 0);
    EXPECT_EQ(item->GetNode().GetIndex(), 1);
    EXPECT_EQ(item->GetElementNode(), 1);
    EXPECT_EQ(item->GetPartType(), 0);
    EXPECT_EQ(item->GetPart().GetIndex(), 0);
    EXPECT_EQ(item->GetPart().GetID(), 1);
    EXPECT_DOUBLE_EQ(item->GetDistance(), 5.0);
    EXPECT_EQ(item->GetIntersectionNormal(), XQVector(0, 0, 1));

    f.Attributes(0).GetPartAttributes().SetIntersectable(false);
    EXPECT_FALSE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
    // A miss also empties the result, so the item from the earlier successful pick does not
    // survive in the reused object.
    EXPECT_EQ(result.GetNumItems(), 0);
    // Made intersectable again first, so that only the visibility can cause the next miss.
    f.Attributes(0).GetPartAttributes().SetIntersectable(true);
    f.Attributes(0).GetPartAttributes().SetVisible(false);
    EXPECT_FALSE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
}

TEST(XQPartPicking, TheCachedBoxIsTestedFirstUnlessBeamsAreExpanded)
{
    FrameSetWithFrame f;
    f.frameSet->SetOptimizeZrfParts(true);
    XQPart* part = f.AddMixedPart();
    // The box is deliberately smaller than the part and marked as not stale, so that it is used as
    // it stands. The ray at (0.9, 0.5) hits a triangle but misses the box and is rejected; the one
    // at (0.1, 0.05) passes through both.
    XQBox small(0, 0, -1, 0.2, 0.2, 1);
    small.SetStale(false);
    part->SetBoundingBox(small);
    XQPickResult result;
    EXPECT_FALSE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
    EXPECT_TRUE(part->Pick(PickTestRayDown(0.1, 0.05, 5), &result, false));

    // Expanded beams can reach outside the cached box, so the box may no longer rule out a hit.
    // The same ray that was rejected above now finds its triangle.
    part->GetDataPart()->GetElements()->SetExpansionManager(new XQElementExpansionManager(false, 0));
    f.Attributes(0).GetPartAttributes().SetExpandElements(true);
    EXPECT_TRUE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
}

TEST(XQPartPicking, ShaderModeShapeAnimationSkipsTheBoxAndInterpolates)
{
    FrameSetWithFrame f;
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 3, true);
    f.frameSet->ConfigureRenderingCapabilities(capabilities); // deletes the frames
    // The frame has to be put back before a part can be added to it.
    f.frameSet->SetNumFrames(1);
    f.frameSet->SetFrame(0, new XQFrame);
    f.frameSet->GetGenerator()->SetNumModeShapeFrames(1);
    XQPart* part = f.AddMixedPart();
    // The checks below only mean something on the shader-animated path, so the test stops here if
    // it is not active.
    ASSERT_TRUE(f.frameSet->GetShaderBasedModeShapeAnimationActive());
    // Undisplaced vertices 1 below the drawn ones: halfway through the animation the triangles are at -0.5.
    XQVizDataVertices* vertices = part->GetVizDataVertices();
    std::vector<XQVector> lowered;
    for (const XQVector& p : partTestSupport::MixedNodePositions()) {
        lowered.push_back(p - XQVector(0, 0, 1));
    }
    vertices->updateUndisplacedVertexData(*partTestSupport::MakeNodes(lowered), *part->GetVizDataIFS());
    f.Frame()->SetModeShapeInterpolationFactor(0.5f);
    // This is the box that rejects the same ray in the previous test. A hit here shows that the
    // box is skipped, which is needed because a stored box does not follow the interpolated
    // vertices.
    XQBox small(0, 0, -1, 0.2, 0.2, 1);
    small.SetStale(false);
    part->SetBoundingBox(small);
    XQPickResult result;
    ASSERT_TRUE(part->Pick(PickTestRayDown(0.9, 0.5, 5), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 0);
    EXPECT_NEAR(result.GetItem(0)->GetIntersectionPoint().z, -0.5, 1e-6);
}

TEST(XQPartPicking, RenderPartsNumberLinesAfterTheTriangles)
{
    FrameSetWithFrame f;
    XQPart* part = PickTestAddStrip(&f, 3, {5.0}, {});
    // Optimising is left off, so the pick works on the render parts in the bundle. They are built
    // by hand from the same index and vertex arrays as the source data.
    zrf::ref<zrf::DrawableGeo> triangles = new zrf::DrawableGeo;
    triangles->setVertexArray(part->GetVizDataVertices()->trianglesVertexArray());
    triangles->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, part->GetVizDataIFS()->trianglesIndices()));
    zrf::ref<zrf::DrawableGeo> lines = new zrf::DrawableGeo;
    lines->setVertexArray(part->GetVizDataVertices()->linesVertexArray.p());
    lines->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES, part->GetVizDataIFS()->linesIndices.p()));
    // Triangles are added before lines, and the order matters: it decides the order of the items
    // when each drawable reports its own hit.
    for (auto [geo, type] : {std::make_pair(triangles, XQVizPartBundle::TRIANGLES), std::make_pair(lines, XQVizPartBundle::LINES)}) {
        zrf::ref<zrf::Part> renderPart = new zrf::Part;
        renderPart->setDrawable(geo.p());
        part->GetVizPartBundle().addPart(renderPart.p(), type);
    }

    XQPickResult result;
    ASSERT_TRUE(part->Pick(PickTestRayDown(2.2, 0.3, 10), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    // The ray at x = 2.2 falls in the third triangle, which spans x = 2 to 3, so the polygon index
    // is 2. The single line then follows the three triangles as number 3.
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 2);

    // Both drawables hit: one item each, in bundle order.
    ASSERT_TRUE(part->Pick(PickTestRayDown(0.5, 0.3, 10, true), &result, false));
    ASSERT_EQ(result.GetNumItems(), 2);
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 0);
    EXPECT_EQ(result.GetItem(1)->GetPolygonIndex(), 3);

    // All hits: sorted by distance, the line (5 away) first.
    ASSERT_TRUE(part->Pick(PickTestRayDown(0.5, 0.3, 10, true), &result, true));
    ASSERT_EQ(result.GetNumItems(), 2);
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 3);
    EXPECT_NEAR(result.GetItem(0)->GetDistance(), 5.0, 1e-6);
}

TEST(XQPartPicking, OptimisedPartsPickSourceLinesAndPoints)
{
    FrameSetWithFrame f;
    f.frameSet->SetOptimizeZrfParts(true);
    XQPart* part = PickTestAddStrip(&f, 10, {4.0, 5.0, 6.0}, {zrf::Vec3f(9.3f, 0.3f, 2.0f)});
    XQPickResult result;
    ASSERT_TRUE(part->Pick(PickTestRayDown(1.5, 0.2, 10, true), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 10 + 1);
    EXPECT_EQ(result.GetItem(0)->GetIntersectionNormal(), XQVector(0, 0, 0));
    EXPECT_NEAR(result.GetItem(0)->GetDistance(), 5.0, 1e-5);
    EXPECT_EQ(part->GetPolygonFromEdgeIndex(result.GetItem(0)->GetPolygonEdgeIndex()), 11);

    // A point at distance 8 beats the triangle at distance 10.
    ASSERT_TRUE(part->Pick(PickTestRayDown(9.3, 0.3, 10, true), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    // Points follow triangles and lines, so the only point is number 10 + 3 + 0 = 13.
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 10 + 3);
    EXPECT_NEAR(result.GetItem(0)->GetDistance(), 8.0, 0.05); // where the ray enters the pick sphere

    // With all hits requested, the triangle behind the point is reported as well.
    ASSERT_TRUE(part->Pick(PickTestRayDown(9.3, 0.3, 10, true), &result, true));
    EXPECT_EQ(result.GetNumItems(), 2);
    // Without point-and-line data only the triangle is hit.
    ASSERT_TRUE(part->Pick(PickTestRayDown(9.3, 0.3, 10), &result, false));
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 9);
}

TEST(XQPartPicking, ScaledPartsReportGlobalPointsAndDistances)
{
    FrameSetWithFrame f;
    f.frameSet->SetOptimizeZrfParts(true);
    XQPart* part = f.AddMixedPart();
    f.Attributes(0).GetPartAttributes().SetTransformations(true);
    const XQMatrix4 twice = PickTestScale(2, 2, 2);
    f.Attributes(0).SetTransformationMatrix(&twice);
    XQPickResult result;
    // Scaled by 2, the global ray at (1.8, 1.0) runs through (0.9, 0.5) in part coordinates and
    // starts at z = 5 there. A distance left in part units would read 5, so the expected 10 shows
    // that it is converted back.
    ASSERT_TRUE(part->Pick(PickTestRayDown(1.8, 1.0, 10), &result, false));
    ASSERT_EQ(result.GetNumItems(), 1);
    EXPECT_EQ(result.GetItem(0)->GetIntersectionPoint(), XQVector(1.8, 1.0, 0));
    EXPECT_DOUBLE_EQ(result.GetItem(0)->GetDistance(), 10.0);
    EXPECT_EQ(result.GetItem(0)->GetPolygonIndex(), 0);
    // Here x = 2.1 corresponds to 1.05 in part coordinates, just past the triangles' edge at x =
    // 1.
    EXPECT_FALSE(part->Pick(PickTestRayDown(2.1, 1.0, 10), &result, false)); // beside the scaled triangles
    // The triangles already lie in z = 0, so flattening does not move them. The pick fails because
    // the matrix has no inverse to take the ray into part coordinates.
    const XQMatrix4 flat = PickTestScale(1, 1, 0);
    f.Attributes(0).SetTransformationMatrix(&flat);
    EXPECT_FALSE(part->Pick(PickTestRayDown(0.9, 0.5, 10), &result, false));
}

TEST(XQPartPicking, HighlightListsAcceptEachItemOnce)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    XQIntArray node;
    node.AddGrow(2);
    const XQIntArray none;
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_NODE, node, none), 1);
    // Adding node 2 again still returns 1 while the list stays at one item, so the return value
    // does not tell whether anything new was stored.
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_NODE, node, none), 1);
    EXPECT_EQ(part->GetHighlightItems()->GetItems(XQ_ITEM_NODE)->GetNumItems(), 1);
    XQIntArray beyond;
    beyond.AddGrow(5);
    beyond.AddGrow(-1);
    // Both numbers are outside the part's nodes and are rejected. The return value is 0 even
    // though node 2 is still in the list.
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_NODE, beyond, none), 0);

    XQIntArray elements;
    XQIntArray subs;
    // The two arrays are read in parallel as pairs: (3, 2), (3, 3) and (3, 2) again. An item is a
    // duplicate only if both numbers match, so two remain.
    for (int s : {2, 3, 2}) {
        elements.AddGrow(3);
        subs.AddGrow(s);
    }
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_ELEMENT_NODE, elements, subs), 2);
    EXPECT_EQ(part->GetHighlightItems()->GetItems(XQ_ITEM_ELEMENT_NODE)->GetNumItems(), 2);

    XQIntArray edges;
    for (int e : {7, 8, 9}) {
        edges.AddGrow(e);
    }
    // Edges are stored by the polygon they belong to. The three edges lead to polygons 2 and 3
    // only, so two entries are left.
    EXPECT_EQ(part->AddHighlightItems(XQ_ITEM_POLYGON_EDGE, edges, none), 2);
    const XQIntArray* polygons = nullptr;
    part->GetHighlightItems()->GetItems(XQ_ITEM_POLYGON_EDGE, &polygons);
    ASSERT_EQ(polygons->GetNumItems(), 2);
    EXPECT_EQ((*polygons)[0], 2);
    EXPECT_EQ((*polygons)[1], 3);

    XQVectorArray points;
    points.AddGrow(XQVector(1, 2, 3));
    points.AddGrow(XQVector(1, 2, 3));
    EXPECT_EQ(part->AddHighlight3DCoordinates(points), 1);
    EXPECT_TRUE(part->GetHighlightItems()->HasItems());
    part->DeleteAllHighlightItems();
    EXPECT_FALSE(part->GetHighlightItems()->HasItems());
}

TEST(XQPartPicking, ItemPositionsGoThroughThePartTransformation)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    f.Attributes(0).GetPartAttributes().SetTransformations(true);
    XQMatrix4 moved;
    moved.LoadIdentity();
    moved.Translate(10, 0, 0);
    f.Attributes(0).SetTransformationMatrix(&moved);
    const XQPartItem item(XQPartInstanceID(), 2);
    const XQVector offset(1, 2, 3);
    XQVector position;
    // The part position starts at its origin, so offset and translation give (0 + 1 + 10, 2, 3).
    // Node 2 lies at (1, 1, 0) and ends at (12, 3, 3), and the middle of element 2 at x = 1.5 ends
    // at 11.5.
    ASSERT_TRUE(part->GetItemPosition(XQ_ITEM_PART, item, &offset, &position));
    EXPECT_EQ(position, XQVector(11, 2, 3));
    ASSERT_TRUE(part->GetItemPosition(XQ_ITEM_NODE, item, &offset, &position));
    EXPECT_EQ(position, XQVector(12, 3, 3));
    ASSERT_TRUE(part->GetItemPosition(XQ_ITEM_ELEMENT, item, nullptr, &position));
    EXPECT_EQ(position, XQVector(11.5, 0, 0));
    // An offset on a part's boundary position is not applied.
    ASSERT_TRUE(part->GetItemBoundaryPosition(XQ_ITEM_PART, item, XQVector(1, 0, 0), &offset, &position));
    // With the offset applied the position would have been (12, 2.5, 3).
    EXPECT_EQ(position, XQVector(11, 0.5, 0));
    XQVector back;
    // This reverses the first check: taking the translation off (11, 2, 3) returns the offset (1,
    // 2, 3).
    ASSERT_TRUE(part->ComputeItemOffsetFromGlobalCoordinate(XQ_ITEM_PART, item, XQVector(11, 2, 3), &back));
    EXPECT_EQ(back, offset);
    // For a node the call fails and sets the output to undefined, so the valid offset left in it
    // from the previous call is not mistaken for an answer.
    EXPECT_FALSE(part->ComputeItemOffsetFromGlobalCoordinate(XQ_ITEM_NODE, item, XQVector(11, 2, 3), &back));
    EXPECT_TRUE(back.IsUndefined());
}

TEST(XQPartPicking, ElementDrawPositionsUseFreeFaces)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    // The part draws its triangles, and the element positions still come from the element faces.
    XQVector position;
    ASSERT_TRUE(part->GetElementDrawPos(0, XQVector(0.5, 0.5, 1), &position, false));
    // The corners of element 0 have x = 0, 1 and 1, so the middle of its face lies at 2/3.
    EXPECT_NEAR(position.x, 2.0 / 3.0, 1e-12);
    ASSERT_TRUE(part->GetElementNodeDrawPos(0, 1, XQVector(0.5, 0.5, 1), &position));
    // A node's position is drawn a quarter of the way towards the middle of its element, from 1 to
    // about 0.917, which keeps it apart from the same node in neighbouring elements.
    EXPECT_NEAR(position.x, 1.0 + (2.0 / 3.0 - 1.0) * 0.25, 1e-12);
    // A beam moves towards its centroid.
    ASSERT_TRUE(part->GetElementNodeDrawPos(2, 0, XQVector(0, 0, 0), &position));
    // The beam's centroid is at x = 1.5, so the quarter step from x = 1 gives 1 + 0.5 * 0.25 =
    // 1.125.
    EXPECT_EQ(position, XQVector(1.125, 0, 0));
}
